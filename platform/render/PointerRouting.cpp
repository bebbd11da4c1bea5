/*
 * Holds the one tap handler of the process in a function-local static, built on first use, so
 * installing a new handler replaces the previous one.
 */
#include "platform/render/PointerRouting.h"

#include <utility>

namespace platform {

namespace {
PointerRouting::TapHandler& UiHandler() {
    static PointerRouting::TapHandler handler;
    return handler;
}
}  // namespace

void PointerRouting::SetUiTapHandler(TapHandler handler) {
    UiHandler() = std::move(handler);
}
bool PointerRouting::hasUiTapHandler() {
    return static_cast<bool>(UiHandler());
}

bool PointerRouting::OfferTapToUi(Vector2 screenPoint) {
    const auto& handler = UiHandler();
    // Tested first because calling an empty std::function throws.
    return handler && handler(screenPoint);
}

}  // namespace platform
