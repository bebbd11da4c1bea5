#pragma once

#include <functional>
#include <string>

#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"

namespace cv {
class CV_FirebaseInit;
}

namespace content {

class AssetDatabase;

// The remotely tuned variables of the ad mediation and its bridge, which no wing held before remote
// configuration came: the interstitials' activation level and cool-down, the fair-play switch and the
// four SDK lists. Their initial values are the game's defaults, which are also the remote defaults.
struct RemoteAssets {
    RemoteAssets() = default;
    RemoteAssets(const RemoteAssets&) = delete;
    RemoteAssets& operator=(const RemoteAssets&) = delete;

    platform::IntVariable LevelAdsActivation{"LevelAdsActivation", 3};
    platform::FloatVariable VORA_interstitial_cooldown{"VORA_interstitial_cooldown", 30.0f};
    platform::BoolVariable fairplayON{"fairplayON", true};
    platform::StringVariable VORA_sdks{"VORA_sdks", "google,max,levelplay"};
    platform::StringVariable VORA_rv_sdks{"VORA_rv_sdks", "google,max,levelplay"};
    platform::StringVariable VORA_interstitial_sdks{"VORA_interstitial_sdks", "google,max,levelplay"};
    platform::StringVariable VORA_banner_sdk{"VORA_banner_sdk", "google"};
    // Raised when remote configuration is over, whatever its outcome: what waits for the remote
    // values (the ads bridge's start, the skins order, the loading screen) listens here, in that
    // order of registration. Nothing to replay: a void channel.
    platform::VoidEventChannel OnRemoteConfigCompleted{"OnRemoteConfigCompleted"};
};

// What remote configuration reads from other services: the install id, whether this is the
// install's first run, whether the player came through the incentive link.
struct RemoteConfigSources {
    std::function<std::string()> installId;
    std::function<bool()> firstSession;
    std::function<bool()> incentivised;
};

// Seconds remote configuration waits in an install's first run before it asks for the values.
inline constexpr float kRemoteDelayCheck = 3.0f;

// Creates the persistent remote-configuration service: CV_FirebaseInit with the game's five remote
// lists (db's game and meta variables and `remote`), starting with the next frame. Once per process;
// db and remote must outlive it.
cv::CV_FirebaseInit& MakeRemoteConfig(AssetDatabase& db, RemoteAssets& remote, RemoteConfigSources sources);

}  // namespace content
