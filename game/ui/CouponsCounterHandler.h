#pragma once

#include "platform/assets/EventChannel.h"
#include "platform/assets/SceneEvent.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Object.h"
#include "services/CV_LifecycleEvents.h"

namespace platform {
class TextLabel;
}

namespace game {

class SO_DataManager;

// The coupon count on screen. The scene binds its moments of life: RegisterEvents when enabled,
// UnRegisterEvents when disabled, Init on the first frame, and Animate to the two scene events,
// which it invokes when coupons arrive or are spent. A spent coupon turns the label red for one
// pulse of the counter.
class CouponsCounterHandler : public cv::CV_LifecycleEvents {
public:
    static constexpr float kPulseScale = 1.5f;
    static constexpr float kPulseLegSeconds = 0.15f;
    static constexpr int kPulseLegs = 4;
    // The red of a spent coupon lasts as long as the pulse.
    static constexpr float kRedSeconds = 0.6f;

    SO_DataManager* data = nullptr;
    platform::Ref<platform::TextLabel> couponsTXT;
    platform::TextEventChannel* Coupons_Init = nullptr;
    platform::TextEventChannel* Coupons_Added_SUCCESS = nullptr;
    platform::TextEventChannel* Coupons_REMOVE = nullptr;
    platform::SceneEvent<> EV_OnAdded;
    platform::SceneEvent<> EV_OnRemoved;

    // Payload-free handlers: the counter reads the count itself, and no buffered count is
    // replayed to it.
    void RegisterEvents();
    void UnRegisterEvents();

    // Shows the stored count at rest: normal size, black.
    void Init();
    void Added();
    void Removed();
    // Pulses the counter: 1 -> 1.5 -> 1 -> 1.5 -> 1 in real time; a red label turns black again
    // when the pulse ends.
    void Animate();

private:
    void ShowCount();

    platform::Subscription init_;
    platform::Subscription added_;
    platform::Subscription removed_;
};

}  // namespace game
