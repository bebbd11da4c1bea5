#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mediation/VORA_AdInfo.h"
#include "mediation/VORA_Enums.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SceneEvent.h"
#include "platform/assets/SharedVariable.h"
#include "platform/core/ListenerList.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/Protected.h"
#include "platform/timing/Routine.h"
#include "services/CV_LifecycleEvents.h"

namespace cv {

// The ad data of a player without an ad data file (the counts and the value come from older
// preferences when there are any). Every list starts with "google", which no initialiser serves, so
// the mediation stays uninitialised until remote configuration stores lists without it.
struct AdDataDefaults {
    static constexpr int PayingInterstitialCount = 0;
    static constexpr int PayingRewardedVideoCount = 0;
    static constexpr float PlayerLTV = 0.0f;
    static constexpr std::string_view BannerSDK = "google";
    static constexpr std::string_view InterstitialSDK = "google,max,levelplay";
    static constexpr std::string_view RewardedVideoSDK = "google,max,levelplay";
    static constexpr std::string_view SDKs = "google,max,levelplay";
    static constexpr float InterstitialCooldown = 30.0f;   // seconds
    static constexpr float RewardedVideoCooldown = 3.0f;   // seconds
    static constexpr float BufferCheckInterval = 1800.0f;  // seconds
};

// Stands between the game and the ad mediation: seeds the ad data with the game's defaults (taking
// over, once, what older versions kept in their own preferences), starts the mediation, brings up the
// first ads once it is ready and the game scene is active, and answers the game's ad requests.
// Interstitials pass a no-ads gate, a level gate and a show cool-down; rewarded videos are passed on;
// a no-ads request switches ads off for good. Lives on the mediation manager's persistent object.
class AdsHandler : public CV_LifecycleEvents {
public:
    // The plain preference that marks the older preferences as taken over.
    static constexpr std::string_view kMigrationMarker = "NOADS_before_VORA_check";
    // The tamper-resistant boolean of a player who has bought the ads off. It is written with the
    // coupons of every purchase, so it outlives an ad data file that is lost or damaged, and it keeps
    // the banner and interstitial lists empty whatever the file says.
    static constexpr std::string_view kNoAdsBought = "noAdsBought";

    platform::Protected<std::string> GAME_SCENE_NAME{"03_Main"};
    platform::Protected<std::string> KEY_NoAds{"CV_NOADS_ON"};
    platform::Protected<std::string> KEY_INTERSTITIALS_COUNT{"inter_count"};
    platform::Protected<std::string> KEY_REWARDEDVIDEOS_COUNT{"rv_count"};
    platform::Protected<std::string> KEY_LTV_COUNT{"ltv_count"};

    // The player's level as the gates read it: they count it as Level + 1.
    platform::SharedVariable<std::int32_t>* Level = nullptr;
    // The first level, in that count, at which interstitials are loaded and shown.
    platform::SharedVariable<std::int32_t>* LevelAdsActivation = nullptr;

    platform::VoidEventChannel* REQUEST_NOADS = nullptr;
    platform::TextEventChannel* REQUEST_ShowInterstitial = nullptr;
    platform::VoidEventChannel* REQUEST_LOAD_FirstInterstitial = nullptr;
    platform::TextEventChannel* REQUEST_RewardedVideoShow = nullptr;
    // Where the fair-play gate hears of a wanted interstitial that is missing.
    platform::TextEventChannel* CV_AdNotReady = nullptr;

    bool isPaused = false;
    platform::RoutineHandle CO_interstitialCanBeShown;
    platform::RoutineHandle CO_loadFirstInterstitial;
    bool _canShowInterstitial = true;
    bool requestedLoadFirstInterstitial = false;

    platform::SceneEvent<> UE_LoadeAds;
    platform::SceneEvent<> UE_SetUserUI;
    bool alreadyLoadedAds = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Scene-bound start-up, in this order.
    void InitData();
    void InitializeSDK();
    void LoadAdsForFirstTime(const std::string& sceneName);
    void ShowBannerOnLoad();
    void StartInterstitialShowCooldown();
    void SendImpressionEvent(vora::AdInfoPtr info, vora::VORA_Type type);
    void SendShowGAEvent(vora::AdInfoPtr info, vora::VORA_Type type);

    // The channels' handlers.
    void RequestNoADs();
    void RequestShowInterstitial(const std::string& placement);
    void RequestShowRewardedVideo(const std::string& placement);
    void StartLoadFirstInterstitialCooldown();

    // The verdict of the interstitial show gate, with its reason when it refuses.
    bool CanShowInterstitial(std::string& reason) const;

    // Ads are on: a banner SDK is set or an interstitial SDK is listed.
    static bool AreAdsOn();

private:
    void OnActiveSceneChanged(const platform::Scene& previous, const platform::Scene& next);
    void StopSceneWatch();
    void AnswerNotAvailable(const std::string& placement);
    std::int32_t LevelCount() const;
    std::int32_t ActivationLevel() const;

    static void StopCountdown(const platform::RoutineHandle& handle);

    platform::Subscription noAds_;
    platform::Subscription showInterstitial_;
    platform::Subscription loadFirstInterstitial_;
    platform::Subscription rewardedVideo_;
    platform::SceneManager::CallbackId sceneWatch_ = 0;
    bool watchingScenes_ = false;
};

}  // namespace cv
