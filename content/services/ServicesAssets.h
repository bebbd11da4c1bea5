#pragma once

#include "content/services/RemoteConfig.h"
#include "platform/assets/EventChannel.h"
#include "platform/core/ListenerList.h"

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
};

}  // namespace content
