/*
 * Plays a popup's entrance and exit as two independent tweens, an alpha fade on the canvas group
 * and a scale on the body. Only the fade carries a completion event, so a longer pop is not waited
 * for. PopIN and PopOUT can also be called alone to scale without fading.
 */
#include "game/ui/PopupAnimationHandler.h"

#include "platform/core/Transform.h"
#include "platform/timing/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

namespace game {

// The event is passed as a pointer to member, so one function serves both directions and the event
// is looked up on the handler only when the tween ends.
void PopupAnimationHandler::Fade(float from, float to, float duration, float delay, platform::Ease ease,
                                 platform::SceneEvent<> PopupAnimationHandler::*completed) {
    platform::CanvasGroup* group = canvasGroup.get();
    if (group == nullptr) {
        return;
    }
    platform::KillTweensOf(group);
    // The start value is set at once, before the delay runs. A disappear that interrupts an appear
    // at 0.4 therefore begins from 1, not from 0.4.
    group->SetAlpha(from);
    // The tween belongs to the group; the handler may go first, so the completion checks it still
    // lives.
    platform::TweenAlpha(*group, to, duration)
        .SetDelay(delay)
        .SetEase(ease)
        .SetUpdate(platform::TimeKind::Real)
        .OnComplete([self = platform::Ref<PopupAnimationHandler>(*this), completed] {
            if (PopupAnimationHandler* handler = self.get()) {
                (handler->*completed).Invoke();
            }
        });
}

void PopupAnimationHandler::ScaleBody(float from, float to, float duration, float delay,
                                      platform::Ease ease) {
    platform::GameObject* body = popupGO.get();
    if (body == nullptr) {
        return;
    }
    platform::Transform& t = body->transform();
    platform::KillTweensOf(&t);
    t.SetLocalScale(platform::Vector3::one() * from);
    platform::ScaleTo(t, to, duration).SetDelay(delay).SetEase(ease).SetUpdate(platform::TimeKind::Real);
}

void PopupAnimationHandler::Animation_Appear() {
    Fade(0.0f, 1.0f, durationAppear, delayAppear, easeAppear, &PopupAnimationHandler::EV_appearCompleted);
    PopIN();
}

void PopupAnimationHandler::Animation_Disappear() {
    Fade(1.0f, 0.0f, durationDisappear, delayDisappear, easeDisappear,
         &PopupAnimationHandler::EV_disappearCompleted);
    PopOUT();
}

void PopupAnimationHandler::PopIN() {
    // With the flag off the body keeps its present scale, while a fade started by Animation_Appear
    // still runs.
    if (canPopIN) {
        ScaleBody(0.0f, popUpScale, durationPopIn, delayPopIn, easePopIn);
    }
}

void PopupAnimationHandler::PopOUT() {
    if (canPopOut) {
        ScaleBody(popUpScale, 0.0f, durationPopOut, delayPopOut, easePopOut);
    }
}

void PopupAnimationHandler::SetButtonsInteractStatus(bool isInteractable) {
    for (const platform::Ref<platform::Button>& button : UI_buttons) {
        if (platform::Button* b = button.get()) {
            b->SetInteractable(isInteractable);
        }
    }
}

}  // namespace game
