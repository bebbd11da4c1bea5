#pragma once

#include <string>

#include "content/services/RemoteConfig.h"
#include "platform/assets/EventChannel.h"
#include "platform/core/ListenerList.h"
#include "services/CV_FairplaySettings.h"
#include "services/InternetCheckerScreen.h"

namespace content {

// The player services' wing of the asset database: the logging and analytics facades, the ads
// bridge, purchases, remote configuration and consent, with their channels and variables. It
// stands on the mediation wing.
struct ServicesAssets {
    RemoteAssets remote;
    // The first interstitial's wait is asked for when the first ads come up and at each level start.
    platform::VoidEventChannel REQUEST_LOAD_FirstInterstitial{"REQUEST_LOAD_FirstInterstitial"};
    // The bridge's start on the remote values' completion.
    platform::Subscription bridgeStart;

    // Connectivity: a poll has ended; the popup is to be shown or hidden. ShowOrHide turns the first
    // into one of the others only when the popup does not match the last poll.
    platform::VoidEventChannel ToggleInternetMissingScreen{"ToggleInternetMissingScreen"};
    platform::VoidEventChannel ShowInternetMissingScreen{"ShowInternetMissingScreen"};
    platform::VoidEventChannel HideInternetMissingScreen{"HideInternetMissingScreen"};
    cv::ShowOrHide internetShowOrHide{&ShowInternetMissingScreen, &HideInternetMissingScreen};

    // Fair play. The miss and the reload request keep nothing for later listeners: a replay would count
    // a miss twice (the gate is made after the first misses may have been raised) or load once more.
    platform::TextEventChannel CV_AdNotReady{"CV_AdNotReady", 0};
    platform::VoidEventChannel CV_AD_Showed{"CV_AD_Showed"};
    platform::TextEventChannel CV_ReloadAD{"CV_ReloadAD", 0};
    platform::VoidEventChannel CV_Fairplay_ADNotAvailableAfterCheck{"CV_Fairplay_ADNotAvailableAfterCheck"};
    // The gate's tuning; its screen template is set where the gate's template is registered.
    cv::CV_FairplaySettings fairplaySettings{
        .ingoreEditor = true,
        .logsOn = false,
        .templateUI = {},
        .checkFairPlay = true,
        .maxMissedInterstital = 3,
        .maxMissedInterstital_Unfair = 2,
    };
    // The gate's creation on the remote values' completion, right after the bridge's start.
    platform::Subscription fairPlayStart;
};

}  // namespace content
