#include "platform/input/Input.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Guard.h"
#include "platform/render/InstanceList.h"
#include "platform/render/PointerRouting.h"
#include "platform/render/Screen.h"
#include "platform/sdk/ads/SdkScreens.h"

namespace platform {

namespace detail {
struct InputDispatch {
    static void SetPhase(InputAction& action, InputActionPhase phase) { action.phase_ = phase; }
};
}  // namespace detail

namespace {
using detail::InputDispatch;

struct Tap {
    Vector2 point;
    PointerSource source;
};

// The taps waiting for one engine's input stage. The stage hook holds the only strong reference,
// so the queue goes away with the engine that runs it and the next engine gets a fresh one.
struct TapQueue {
    std::vector<Tap> taps;
};

std::weak_ptr<TapQueue>& CurrentQueueRef() {
    static std::weak_ptr<TapQueue> queue;
    return queue;
}

Vector2& MousePosition() {
    static Vector2 position;
    return position;
}

bool IsLive(const InputAction* action) {
    const auto& all = InstanceList<InputAction>::All();
    return std::find(all.begin(), all.end(), action) != all.end();
}

void Deliver(const Tap& tap) {
    // The SDKs' screens lie over the game's, as their views do on a phone: a tap they take moves no
    // pointer of the game and goes nowhere else.
    bool taken = false;
    detail::Guarded("SDK screen tap", "SDK", [&] {
        taken = sdk::OfferTapToSdkScreens(tap.point.x, static_cast<float>(Screen::height()) - tap.point.y,
                                          Screen::width(), Screen::height());
    });
    if (taken) {
        return;
    }
    if (tap.source == PointerSource::Mouse) {
        MousePosition() = tap.point;
    }
    bool consumed = false;
    detail::Guarded("UI tap", "UI", [&] { consumed = PointerRouting::OfferTapToUi(tap.point); });
    if (consumed) {
        return;
    }
    // Actions made or removed by a handler: the walk is over a copy and skips the removed ones.
    const std::vector<InputAction*> actions = InstanceList<InputAction>::All();
    for (InputAction* action : actions) {
        if (!IsLive(action) || !action->enabled() || action->binding() != tap.source) {
            continue;
        }
        InputDispatch::SetPhase(*action, InputActionPhase::Started);
        const InputAction::CallbackContext context{action, InputActionPhase::Started, tap.source, tap.point};
        action->started.ForEach([&](const auto& handler) {
            detail::Guarded("input action handler", action->name(), [&] { handler(context); });
        });
        if (IsLive(action) && action->phase() == InputActionPhase::Started) {
            InputDispatch::SetPhase(*action, InputActionPhase::Waiting);
        }
    }
}

std::function<bool()>& StopCheck() {
    static std::function<bool()> check;
    return check;
}

void DeliverAll(TapQueue& queue) {
    std::vector<Tap> taps;
    taps.swap(queue.taps);
    for (auto tap = taps.begin(); tap != taps.end(); ++tap) {
        if (StopCheck() && StopCheck()()) {
            // Ahead of any tap a handler queued meanwhile, so the order stays the order queued.
            queue.taps.insert(queue.taps.begin(), tap, taps.end());
            return;
        }
        Deliver(*tap);
    }
}

}  // namespace

void Input::QueueTap(Vector2 screenPoint, PointerSource source) {
    std::shared_ptr<TapQueue> queue = CurrentQueueRef().lock();
    if (!queue) {
        queue = std::make_shared<TapQueue>();
        Engine::Get().AddStageHook(Stage::Input, [queue] { DeliverAll(*queue); });
        CurrentQueueRef() = queue;
    }
    queue->taps.push_back(Tap{screenPoint, source});
}

Vector2 Input::mousePosition() {
    return MousePosition();
}

void Input::SetStopCheck(std::function<bool()> check) {
    StopCheck() = std::move(check);
}

std::size_t Input::pendingTapCount() {
    const auto queue = CurrentQueueRef().lock();
    return queue ? queue->taps.size() : 0;
}

}  // namespace platform
