/*
 * Shows the stored coupon count and reacts to three channels: init, added and removed. The added
 * and removed handlers refresh the text and then invoke a scene event, to which the scene binds
 * Animate for the pulse. The label's colour carries state between them: Removed paints it red, and
 * Animate reads that red to decide whether to schedule the return to black.
 */
#include "game/ui/CouponsCounterHandler.h"

#include "game/meta/SO_DataManager.h"
#include "platform/core/Transform.h"
#include "platform/render/TextLabel.h"
#include "platform/timing/DelayedCall.h"
#include "platform/timing/Tween.h"

namespace game {

void CouponsCounterHandler::RegisterEvents() {
    // The handles unregister when the component goes, so a missed disable cannot leave a
    // handler pointing at it.
    if (Coupons_Init != nullptr) {
        init_ = Coupons_Init->Register([this] { Init(); });
    }
    if (Coupons_Added_SUCCESS != nullptr) {
        added_ = Coupons_Added_SUCCESS->Register([this] { Added(); });
    }
    if (Coupons_REMOVE != nullptr) {
        removed_ = Coupons_REMOVE->Register([this] { Removed(); });
    }
}

void CouponsCounterHandler::UnRegisterEvents() {
    init_.Unregister();
    added_.Unregister();
    removed_.Unregister();
}

void CouponsCounterHandler::ShowCount() {
    if (platform::TextLabel* label = couponsTXT.get(); label != nullptr && data != nullptr) {
        label->SetText(data->GetCoupons());
    }
}

void CouponsCounterHandler::Init() {
    // A pulse stopped halfway leaves the scale somewhere between 1 and 1.5, so it is killed first
    // and the scale then set back.
    platform::KillTweensOf(&transform());
    transform().SetLocalScale(platform::Vector3::one());
    if (platform::TextLabel* label = couponsTXT.get()) {
        label->SetColor(platform::Color::black());
    }
    ShowCount();
}

void CouponsCounterHandler::Added() {
    // The text is refreshed before the event, so the pulse plays on the new count.
    ShowCount();
    EV_OnAdded.Invoke();
}

void CouponsCounterHandler::Removed() {
    if (platform::TextLabel* label = couponsTXT.get()) {
        // Must come before the event below: Animate schedules the return to black only if it finds
        // the label red.
        label->SetColor(platform::Color::red());
    }
    ShowCount();
    EV_OnRemoved.Invoke();
}

void CouponsCounterHandler::Animate() {
    platform::KillTweensOf(&transform());
    transform().SetLocalScale(platform::Vector3::one());
    platform::TextLabel* label = couponsTXT.get();
    if (label != nullptr && label->color() == platform::Color::red()) {
        // Owned by this component: the call goes with it and never touches a destroyed label.
        platform::Delay(
            kRedSeconds,
            [this] {
                if (platform::TextLabel* shown = couponsTXT.get()) {
                    shown->SetColor(platform::Color::black());
                }
            },
            platform::TimeKind::Real, this);
    }
    // Four legs of 0.15 s take 0.6 s, the same as kRedSeconds. With Yoyo the number of legs has to
    // be even for the counter to end at scale 1.
    platform::ScaleTo(transform(), kPulseScale, kPulseLegSeconds)
        .SetEase(platform::Ease::Linear)
        .SetLoops(kPulseLegs, platform::LoopType::Yoyo)
        .SetUpdate(true);
}

}  // namespace game
