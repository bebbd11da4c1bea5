#include "content/services/RemoteConfig.h"

#include <utility>

#include "content/AssetDatabase.h"
#include "platform/core/GameObject.h"
#include "services/CV_FirebaseInit.h"

namespace content {

cv::CV_FirebaseInit& MakeRemoteConfig(AssetDatabase& db, RemoteAssets& remote, RemoteConfigSources sources) {
    platform::GameObject& object = platform::GameObject::Create("CV_FirebaseInit");
    // Persistent from the start: a scene load before its first frame must not take it.
    platform::GameObject::DontDestroyOnLoad(object);
    auto& init = object.AddComponent<cv::CV_FirebaseInit>();
    init.delayCheck = kRemoteDelayCheck;
    init.installId = std::move(sources.installId);
    init.firstSession = std::move(sources.firstSession);
    init.incentivised = std::move(sources.incentivised);

    init.REMOTE_int_list = {&remote.LevelAdsActivation, &db.game.numberOfNextPieces,
                            &db.game.numberOfPerfectLevels, &db.game.initialScore};
    init.REMOTE_float_list = {&remote.VORA_interstitial_cooldown};
    init.REMOTE_bool_list = {&db.game.adiacentExplosions, &db.game.pointOnPlace, &remote.fairplayON};
    init.REMOTE_string_list = {&remote.VORA_sdks, &remote.VORA_rv_sdks, &remote.VORA_interstitial_sdks,
                               &remote.VORA_banner_sdk, &db.meta.skinsOrder};
    init.REMOTE_double_list = {&db.game.growthFactor};

    // Everything that waits for the remote values hears the channel, in the order it registered: the
    // ads bridge's InitializeSDK first (the bridge is made before this service, so the SDK lists
    // stored just now count in this run), then the skins order and the loading screen.
    init.OnCompleted.AddListener([&remote] { remote.OnRemoteConfigCompleted.Raise(); });
    return init;
}

}  // namespace content
