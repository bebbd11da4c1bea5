#pragma once

#include <string>

#include "mediation/VORA_AdInfo.h"
#include "mediation/VORA_Enums.h"
#include "mediation/VORA_EventsManager.h"

namespace vora::detail {

// What an adapter tells the hub for one full-screen type. The two types are told through their own
// events; the steps that tell them are the same.
struct FullScreenHub {
    VORA_Type type;
    void (*loaded)(AdInfoPtr);
    void (*failed)(const std::string& error, bool loadFail);
    void (*shown)();
    void (*closed)(VORA_SDKs sdk);
    void (*paid)(AdInfoPtr, VORA_Type);
    void (*reward)();  // none for a type that pays no reward
};

inline constexpr FullScreenHub kInterstitialHub{
    VORA_Type::INTERSTITIAL,
    &VORA_EventsManager::TriggerInterstitialLoaded,
    &VORA_EventsManager::TriggerInterstitialFailed,
    &VORA_EventsManager::TriggerInterstitialShowed,
    &VORA_EventsManager::TriggerInterstitialClosed,
    &VORA_EventsManager::TriggerInterstitialPaid,
    nullptr,
};

inline constexpr FullScreenHub kRewardedVideoHub{
    VORA_Type::REWARDED_VIDEO,
    &VORA_EventsManager::TriggerRewardedVideoLoaded,
    &VORA_EventsManager::TriggerRewardedVideoFailed,
    &VORA_EventsManager::TriggerRewardedVideoShow,
    &VORA_EventsManager::TriggerRewardedVideoClose,
    &VORA_EventsManager::TriggerRewardedVideoPaid,
    &VORA_EventsManager::TriggerRewardedVideoReward,
};

// The text a failure reaches the hub with: its words, followed by " -> " and the SDK's own text where
// that type and SDK pass it on.
struct FailureText {
    const char* words;
    bool withSdkText;

    std::string For(const std::string& sdkText) const {
        return withSdkText ? std::string(words) + " -> " + sdkText : std::string(words);
    }
};

// A type's two failure texts for one SDK: a load given up, and a show the SDK could not display.
struct FailureTexts {
    FailureText load;
    FailureText display;
};

}  // namespace vora::detail
