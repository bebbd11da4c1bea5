#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/assets/EventChannel.h"
#include "platform/core/Component.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Object.h"
#include "platform/core/ResetRegistry.h"
#include "platform/storage/Protected.h"
#include "platform/timing/Routine.h"
#include "services/CV_FairplaySettings.h"

namespace cv {

// Blocks play for a player on whom interstitials keep failing while the device is online (an ad
// blocker at work): counts those misses in the tamper-resistant preferences and, at the threshold,
// puts the fair-play screen over the game. One instance, kept across scene loads.
class CV_Fairplay : public platform::Component {
public:
    // Answers once with true when the device is online, or never when a check already runs.
    using ConnectivityCheck =
        std::function<void(platform::Component& runner, std::function<void(bool)> done)>;

    static constexpr float kStartCheckSeconds = 5.0f;
    // A player already marked unfair meets the screen at start from this many misses.
    static constexpr std::int32_t kStartThresholdUnfair = 2;

    platform::Ref<platform::GameObject> fairplayUI;
    platform::Protected<std::string> KEY_adsMissed{"adsMissedCounter"};
    platform::Protected<std::string> KEY_unfairUser{"unfairUser"};
    CV_FairplaySettings* settings = nullptr;
    platform::EventChannel<std::string>* CV_AdNotReady = nullptr;
    platform::EventChannel<>* CV_AD_Showed = nullptr;
    platform::EventChannel<>* CV_Fairplay_ADNotAvailableAfterCheck = nullptr;

    static inline platform::Ref<CV_Fairplay> instance;
    // The connectivity check the gate asks; set by the content to the services' checker.
    static inline ConnectivityCheck checkInternetConnection;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void AdWasNotAvailable(const std::string& adType);
    void ADShowed();
    void IncreaseMissAdCounter();
    void ShowFairplayScreen();

    // A banner SDK and at least one interstitial SDK: the gate watches only players who get both.
    static bool AdsOn();

private:
    platform::Routine StartCheck();
    void Message(std::string_view text) const;

    platform::Subscription adNotReady_;
    platform::Subscription adShowed_;

    static inline const bool resetRegistered_ = platform::ResetRegistry::Add("cv::CV_Fairplay", [] {
        instance.Reset();
        checkInternetConnection = nullptr;
    });
};

}  // namespace cv
