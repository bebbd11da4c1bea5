/*
 * Keeps one chain of polls going, in which each poll stores its result, arms the next and then
 * raises the toggle event. ShowOrHide compares that stored result with the popup's real state and
 * raises an event only on a mismatch.
 */
#include "services/InternetCheckerScreen.h"

#include "services/CV_InternetConnectionChecker.h"

namespace cv {

void InternetCheckerScreen::Start() {
    if (Instance.get() != nullptr && Instance.get() != this) {
        platform::GameObject::Destroy(gameObject());
        return;
    }
    Instance = this;
    platform::GameObject::DontDestroyOnLoad(gameObject());
    // Overrides the field's starting value, so the first wait lasts zero seconds.
    timer = 0.0f;
    StartPoll();
}

bool InternetCheckerScreen::PopupActive() {
    const InternetCheckerScreen* screen = Instance.get();
    if (screen == nullptr) {
        return false;
    }
    const platform::GameObject* shown = screen->popup.get();
    return shown != nullptr && shown->activeSelf();
}

void InternetCheckerScreen::StartPoll() {
    StopRoutine(checkRoutine);
    checkRoutine = StartRoutine(PollRoutine());
}

platform::Routine InternetCheckerScreen::PollRoutine() {
    co_await platform::WaitRealSeconds{timer};
    IsInternetAvailable = CV_InternetConnectionChecker::IsPotentiallyConnectedToInternet();
    // Must be set before StartPoll, because the next routine takes its wait from here: 5 s when
    // connected, 1 s when not, by default.
    timer = IsInternetAvailable ? timeLong : timeShort;
    // The next poll is armed before the listeners run, so that one that throws cannot end the polling.
    StartPoll();
    if (ToggleInternetMissingScreen != nullptr) {
        ToggleInternetMissingScreen->Raise();
    }
}

void ShowOrHide::Call() {
    const bool shown = InternetCheckerScreen::PopupActive();
    if (InternetCheckerScreen::IsInternetAvailable && shown) {
        if (Hide != nullptr) {
            Hide->Raise();
        }
    } else if (!InternetCheckerScreen::IsInternetAvailable && !shown) {
        if (Show != nullptr) {
            Show->Raise();
        }
    }
}

}  // namespace cv
