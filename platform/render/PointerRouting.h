#pragma once

#include <functional>

#include "platform/core/Math.h"

namespace platform {

// The seam between the input layer and the UI layer, which do not see each other: the UI installs
// its tap handler here when its first canvas is made, and the input layer offers every tap to it
// before the world's input actions get it.
struct PointerRouting {
    // Takes a screen point (Screen.h coordinates); true when the UI consumed the tap.
    using TapHandler = std::function<bool(Vector2 screenPoint)>;

    static void SetUiTapHandler(TapHandler handler);
    static bool hasUiTapHandler();
    // False when no UI handler is installed.
    static bool OfferTapToUi(Vector2 screenPoint);
};

}  // namespace platform
