#pragma once

#include "platform/assets/Condition.h"
#include "platform/assets/EventChannel.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/ResetRegistry.h"
#include "platform/timing/Routine.h"

namespace cv {

// Polls the platform's reachability for as long as the program runs and raises
// ToggleInternetMissingScreen after every poll, so that the scenes' listeners bring the no-internet
// popup in line with it (through the conditions and ShowOrHide below). The first poll comes at once,
// then one every timeLong seconds of real time while a network is there and every timeShort seconds
// while none is. One copy lives across scene loads; a later copy destroys its own object.
class InternetCheckerScreen : public platform::Component {
public:
    float timeLong = 5.0f;
    float timeShort = 1.0f;
    float timer = 1.0f;
    platform::Ref<platform::GameObject> popup;
    platform::EventChannel<void>* ToggleInternetMissingScreen = nullptr;
    platform::RoutineHandle checkRoutine;

    static inline platform::Ref<InternetCheckerScreen> Instance;
    static inline bool IsInternetAvailable = true;

    void Start() override;

    // Whether the popup of the living screen is shown; false without a screen or a popup.
    static bool PopupActive();

private:
    void StartPoll();
    platform::Routine PollRoutine();

    static inline const bool resetRegistered_ = platform::ResetRegistry::Add("InternetCheckerScreen", [] {
        Instance = nullptr;
        IsInternetAvailable = true;
    });
};

class IsInternetON : public platform::Condition<> {
public:
    bool Call() override { return InternetCheckerScreen::IsInternetAvailable; }
};

class IsInternetOFF : public platform::Condition<> {
public:
    bool Call() override { return !InternetCheckerScreen::IsInternetAvailable; }
};

class IsInternetScreenON : public platform::Condition<> {
public:
    bool Call() override { return InternetCheckerScreen::PopupActive(); }
};

class IsInternetScreenOFF : public platform::Condition<> {
public:
    bool Call() override { return !InternetCheckerScreen::PopupActive(); }
};

// Raises Hide when the network is there and the popup shows, Show when it is gone and the popup does
// not show, and nothing when the popup already matches.
class ShowOrHide {
public:
    platform::EventChannel<void>* Show = nullptr;
    platform::EventChannel<void>* Hide = nullptr;

    void Call();
};

}  // namespace cv
