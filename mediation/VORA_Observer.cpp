/*
 * Passes application pause and resume on to LevelPlay and, when the live observer is disabled,
 * drops the ad listeners of MAX, LevelPlay and the package. Awake lets the first observer claim
 * Instance, and OnDisable compares against it before it touches listeners that are shared by the
 * whole process. The lists in Status are read at each pause, so a change to them counts from the
 * next one.
 */
#include "mediation/VORA_Observer.h"

#include <algorithm>

#include "mediation/LEVELPLAY_Ad_Listeners.h"
#include "mediation/Logs.h"
#include "mediation/MAX_Ad_Listeners.h"
#include "mediation/Status.h"
#include "mediation/VORA_Listeners.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/levelplay/LevelPlay.h"

namespace vora {

namespace {

constexpr const char* kPrefix = "VORA_Observer";
constexpr const char* kNoInstance = "Instance is null -> Should Not happen!!";

// An absent list holds nothing, so a pause that comes before the lists are set is not forwarded.
bool Holds(const std::optional<std::vector<VORA_SDKs>>& list, VORA_SDKs sdk) {
    return list && std::find(list->begin(), list->end(), sdk) != list->end();
}

}  // namespace

void VORA_Observer::Awake() {
    if (Instance.get() != nullptr && Instance.get() != this) {
        platform::GameObject::Destroy(gameObject());
        return;
    }
    Instance = platform::Ref<VORA_Observer>(*this);
    // A scene change would otherwise destroy the object, and OnDisable would then drop the
    // listeners.
    platform::GameObject::DontDestroyOnLoad(gameObject());
}

void VORA_Observer::OnEnable() {
    if (Instance.get() == nullptr) {
        Logs::Error(kNoInstance, kPrefix);
    }
}

void VORA_Observer::OnDisable() {
    if (Instance.get() == nullptr) {
        Logs::Error(kNoInstance, kPrefix);
        return;
    }
    // A duplicate going away must not take the live observer's listeners with it.
    if (Instance.get() != this) {
        return;
    }
    MAX_Ad_Listeners::Unregister_Listeners_Banner();
    MAX_Ad_Listeners::Unregister_Listeners_Interstitial();
    MAX_Ad_Listeners::Unregister_Listeners_RewardedVideo();
    LEVELPLAY_Ad_Listeners::Unregister_Listener_Impression();
    LEVELPLAY_Ad_Listeners::Unregister_Listeners_Banner();
    LEVELPLAY_Ad_Listeners::Unregister_Listeners_Interstitial();
    LEVELPLAY_Ad_Listeners::Unregister_Listeners_RewardedVideo();
    VORA_Listeners::Unregister_Listeners_Banner();
    VORA_Listeners::Unregister_Listeners_Interstitial();
    VORA_Listeners::Unregister_Listeners_RewardedVideo();
    platform::GameObject::Destroy(gameObject());
}

void VORA_Observer::OnDestroy() {}

void VORA_Observer::OnApplicationPause(bool paused) {
    if (!Holds(Status::VORA_SDKs, VORA_SDKs::LEVELPLAY)) {
        return;
    }
    // Being in the SDK list is not enough: the banner, interstitial or rewarded setting must name
    // LevelPlay too.
    if (Status::bannerSDK != VORA_SDKs::LEVELPLAY && !Holds(Status::interstitialSDKs, VORA_SDKs::LEVELPLAY) &&
        !Holds(Status::rewardedVideoSDKs, VORA_SDKs::LEVELPLAY)) {
        return;
    }
    platform::sdk::levelplay::LevelPlay::OnApplicationPause(paused);
}

}  // namespace vora
