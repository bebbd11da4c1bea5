#pragma once

#include <vector>

#include "platform/assets/SceneEvent.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/timing/Ease.h"
#include "services/CV_LifecycleEvents.h"

namespace platform {
class Button;
class CanvasGroup;
}  // namespace platform

namespace game {

// Fades a popup's group in and out and scales its body in and out, on real time so that a paused
// or slowed game still shows its popups. Every call first kills what the group or the body was
// doing, so the latest call wins: a disappear that cuts an appear short never lets the appear's
// completion fire.
class PopupAnimationHandler : public cv::CV_LifecycleEvents {
public:
    std::vector<platform::Ref<platform::Button>> UI_buttons;
    platform::Ref<platform::CanvasGroup> canvasGroup;
    // The popup body; its transform is scaled.
    platform::Ref<platform::GameObject> popupGO;
    float delayAppear = 0.0f;
    float delayDisappear = 0.0f;
    float delayPopIn = 0.0f;
    float delayPopOut = 0.0f;
    float durationAppear = 0.3f;
    float durationDisappear = 0.3f;
    float durationPopIn = 0.3f;
    float durationPopOut = 0.3f;
    platform::Ease easeAppear = platform::Ease::OutQuad;
    platform::Ease easeDisappear = platform::Ease::OutQuad;
    platform::Ease easePopIn = platform::Ease::OutBack;
    platform::Ease easePopOut = platform::Ease::InBack;
    float popUpScale = 1.0f;
    bool canPopIN = true;
    bool canPopOut = true;
    platform::SceneEvent<> EV_appearCompleted;
    platform::SceneEvent<> EV_disappearCompleted;

    void Animation_Appear();
    void Animation_Disappear();
    void PopIN();
    void PopOUT();
    void SetButtonsInteractStatus(bool isInteractable);

private:
    void Fade(float from, float to, float duration, float delay, platform::Ease ease,
              platform::SceneEvent<> PopupAnimationHandler::*completed);
    void ScaleBody(float from, float to, float duration, float delay, platform::Ease ease);
};

}  // namespace game
