#include "services/AdsHandler.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "mediation/AdDataManager.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_Listeners.h"
#include "mediation/VORA_Manager.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/TextForms.h"
#include "services/CV_Analytics.h"
#include "services/CanvasADS_Handler.h"

namespace cv {
namespace {

using vora::Status;
using vora::VORA_Manager;
using vora::VORA_SDKs;
using vora::VORA_Type;

bool Lists(const std::optional<std::vector<VORA_SDKs>>& list, VORA_SDKs sdk) {
    if (!list) {
        return false;
    }
    for (VORA_SDKs s : *list) {
        if (s == sdk) {
            return true;
        }
    }
    return false;
}

// A list that was never set counts the same as one with no entries.
bool Empty(const std::optional<std::vector<VORA_SDKs>>& list) {
    return !list || list->empty();
}

// Read anew at each use. Before any ad data exists the cool-down is 0, which leaves only the extra
// 5 seconds of the show countdown.
float InterstitialCooldown() {
    return vora::AdDataManager::adData ? vora::AdDataManager::adData->InterstitialCooldown : 0.0f;
}

// The bridge's waits end on the first whole 0.1 s step that reaches their length: counting the seconds
// down in single precision would end a 3 s wait after 31 steps. The product is taken in single
// precision, so 0.1 is one step; a length that is not above 0 (NaN too) is no step at all.
std::int64_t WholeSteps(float seconds) {
    if (!(seconds > 0.0f)) {
        return 0;
    }
    const float tenths = seconds * 10.0f;
    constexpr float kNever = 9.0e18f;  // beyond any run, and still inside the integer
    return tenths >= kNever ? static_cast<std::int64_t>(kNever)
                            : static_cast<std::int64_t>(std::ceil(tenths));
}

}  // namespace

bool AdsHandler::AreAdsOn() {
    return Status::bannerSDK != VORA_SDKs::NONE || !Empty(Status::interstitialSDKs);
}

void AdsHandler::OnEnable() {
    // OnDisable leaves the scene watch in place, so this flag keeps a second OnEnable from adding
    // another callback.
    if (!watchingScenes_) {
        watchingScenes_ = true;
        sceneWatch_ = platform::SceneManager::AddActiveSceneChanged(
            [this](const platform::Scene& previous, const platform::Scene& next) {
                OnActiveSceneChanged(previous, next);
            });
    }
    // A channel that is null, because it was not assigned or was cleared when ads were switched
    // off, is skipped, and its request then has no handler here.
    if (REQUEST_NOADS) {
        noAds_ = REQUEST_NOADS->Register(std::function<void()>([this] { RequestNoADs(); }));
    }
    if (REQUEST_ShowInterstitial) {
        showInterstitial_ = REQUEST_ShowInterstitial->Register(std::function<void(const std::string&)>(
            [this](const std::string& placement) { RequestShowInterstitial(placement); }));
    }
    if (REQUEST_RewardedVideoShow) {
        rewardedVideo_ = REQUEST_RewardedVideoShow->Register(std::function<void(const std::string&)>(
            [this](const std::string& placement) { RequestShowRewardedVideo(placement); }));
    }
    if (REQUEST_LOAD_FirstInterstitial) {
        loadFirstInterstitial_ = REQUEST_LOAD_FirstInterstitial->Register(
            std::function<void()>([this] { StartLoadFirstInterstitialCooldown(); }));
    }
}

void AdsHandler::OnDisable() {
    noAds_.Unregister();
    showInterstitial_.Unregister();
    rewardedVideo_.Unregister();
    loadFirstInterstitial_.Unregister();
}

void AdsHandler::OnDestroy() {
    // The scene watch outlives disabling (the game scene may still come), not the object.
    StopSceneWatch();
    CV_LifecycleEvents::OnDestroy();
}

void AdsHandler::OnApplicationPause(bool paused) {
    isPaused = paused;
}

// The countdowns are the manager's routines, so only the manager can stop them. The handle itself
// is left as it is; callers that are done with it reset it.
void AdsHandler::StopCountdown(const platform::RoutineHandle& handle) {
    if (VORA_Manager* manager = VORA_Manager::Instance.get()) {
        manager->StopRoutine(handle);
    }
}

void AdsHandler::StopSceneWatch() {
    if (watchingScenes_) {
        watchingScenes_ = false;
        platform::SceneManager::RemoveActiveSceneChanged(sceneWatch_);
    }
}

void AdsHandler::OnActiveSceneChanged(const platform::Scene& /*previous*/, const platform::Scene& next) {
    if (next.name != GAME_SCENE_NAME.get()) {
        return;
    }
    // The first arrival in the game scene ends the watch, so later returns to that scene do not
    // come through here.
    StopSceneWatch();
    // The queued task may run after this object is gone, so it holds a Ref and a copy of the scene
    // name rather than this and a reference to the scene.
    const platform::Ref<AdsHandler> self(*this);
    const std::string name = next.name;
    vora::MainThreadDispatcher::Enqueue([self, name] {
        if (AdsHandler* handler = self.get()) {
            handler->LoadAdsForFirstTime(name);
        }
    });
}

void AdsHandler::InitData() {
    using D = AdDataDefaults;
    std::int32_t interstitials = D::PayingInterstitialCount;
    std::int32_t rewarded = D::PayingRewardedVideoCount;
    float ltv = D::PlayerLTV;
    std::string banner(D::BannerSDK);
    std::string interstitialList(D::InterstitialSDK);
    bool noAdsBought = platform::SecurePrefs::GetBool(kNoAdsBought, false);
    if (!platform::PlayerPrefs::HasKey(kMigrationMarker)) {
        platform::PlayerPrefs::SetInt(kMigrationMarker, 1);
        const bool noAds = platform::SecurePrefs::GetBool(KEY_NoAds.get(), false);
        ltv = platform::SecurePrefs::GetFloat(KEY_LTV_COUNT.get(), 0.0f);
        interstitials = platform::SecurePrefs::GetInt(KEY_INTERSTITIALS_COUNT.get(), 0);
        rewarded = platform::SecurePrefs::GetInt(KEY_REWARDEDVIDEOS_COUNT.get(), 0);
        if (noAds && !noAdsBought) {
            // The older flag is read only this once: from now on the purchase is this key's.
            platform::SecurePrefs::SetBool(kNoAdsBought, true);
            platform::SecurePrefs::SaveLater();
            noAdsBought = true;
        }
    }
    if (noAdsBought) {
        banner.clear();
        interstitialList.clear();
    }
    vora::AdDataManager::Initialize(interstitials, rewarded, ltv, std::nullopt, banner, interstitialList,
                                    std::string(D::RewardedVideoSDK), std::string(D::SDKs),
                                    D::InterstitialCooldown, D::RewardedVideoCooldown,
                                    D::BufferCheckInterval);
    // A file read from an older copy, or written before the purchase reached it, may still list them.
    if (noAdsBought && vora::AdDataManager::adData) {
        vora::AdDataManager::adData->BannerSDK.clear();
        vora::AdDataManager::adData->InterstitialSDK.clear();
    }
}

void AdsHandler::InitializeSDK() {
    VORA_Manager* manager = VORA_Manager::Instance.get();
    if (manager == nullptr) {
        platform::Log::Error("AdsHandler: no mediation manager to start");
        return;
    }
    // The SDK choices are set and saved before Init, and the impression subscriptions below depend
    // on the SDK list being filled by then.
    manager->SetSDKs();
    manager->SetBannerSdk();
    manager->SetInterstitialSDKs();
    manager->SetRewardedVideoSDKs();
    manager->Save();
    if (!Empty(Status::VORA_SDKs)) {
        // Impressions are subscribed per listed SDK, ahead of Init, so that the reporting is in
        // place when the mediation starts.
        if (Lists(Status::VORA_SDKs, VORA_SDKs::MAX)) {
            platform::sdk::gameanalytics::GameAnalytics::SubscribeMaxImpressions();
        }
        if (Lists(Status::VORA_SDKs, VORA_SDKs::LEVELPLAY)) {
            platform::sdk::gameanalytics::GameAnalytics::SubscribeIronSourceImpressions();
        }
    }
    manager->Init();
}

// Needs both an initialised mediation and the game scene, given by name or currently active. A
// refusal leaves alreadyLoadedAds false, so a later call can still succeed.
void AdsHandler::LoadAdsForFirstTime(const std::string& sceneName) {
    if (alreadyLoadedAds) {
        platform::Log::Warning("AdsHandler: can't load ads for 1st time because already loaded !!!! ");
        return;
    }
    if (!Status::Initialized()) {
        platform::Log::Warning("AdsHandler: can't load ads for 1st time ... VORA not init!!!");
        return;
    }
    const std::string active = platform::SceneManager::ActiveScene().name;
    const std::string game = GAME_SCENE_NAME.get();
    if (sceneName == game || active == game) {
        // Set before the events are queued, so a second call made before the queue runs is turned
        // away and the events are raised once.
        alreadyLoadedAds = true;
        const platform::Ref<AdsHandler> self(*this);
        vora::MainThreadDispatcher::Enqueue([self] {
            if (AdsHandler* handler = self.get()) {
                // The user interface event goes out before the load event, within the same task.
                handler->UE_SetUserUI.Invoke();
                handler->UE_LoadeAds.Invoke();
            }
        });
        return;
    }
    platform::Log::Warning(
        "AdsHandler: can't load ads because called from initialization complete while the Scene is " +
        active);
}

// A stored Level of 4 counts as 5; without a Level variable the player counts as level 1.
std::int32_t AdsHandler::LevelCount() const {
    return (Level ? Level->Value() : 0) + 1;
}

std::int32_t AdsHandler::ActivationLevel() const {
    return LevelAdsActivation ? LevelAdsActivation->Value() : 0;
}

// The gates are tried in a fixed order and the first that refuses gives the reason; success clears
// it. With Level at 2 and an activation level of 4, the count is 3, so the answer is "level".
bool AdsHandler::CanShowInterstitial(std::string& reason) const {
    if (!AreAdsOn()) {
        reason = "no ads user";
        return false;
    }
    if (LevelCount() < ActivationLevel()) {
        reason = "level";
        return false;
    }
    if (_canShowInterstitial) {
        reason.clear();
        return true;
    }
    reason = "waiting for timer to elapse!!!";
    return false;
}

void AdsHandler::RequestShowInterstitial(const std::string& placement) {
    if (!Status::Initialized()) {
        platform::Log::Warning("AdsHandler: can't RequestShowInterstitial() ... VORA not init!!!");
        return;
    }
    if (!AreAdsOn()) {
        // Deferred: this very handler is running inside the channel's raise.
        showInterstitial_.Unregister();
        noAds_.Unregister();
        REQUEST_ShowInterstitial = nullptr;
        REQUEST_NOADS = nullptr;
        StopCountdown(CO_interstitialCanBeShown);
        CO_interstitialCanBeShown.Reset();
        _canShowInterstitial = false;
        return;
    }
    std::string reason;
    if (CanShowInterstitial(reason)) {
        // When every load fails (an ad blocker), the request never finishes and the mediation counts
        // no miss, so the fair-play gate is told here. Read before the show, which may start a load.
        const bool loadsFailing = Status::Request_Load_Interstitial != vora::VORA_RequestStatus::FINISHED &&
                                  vora::VORA_Listeners::retryAttempt_Interstitial >= 1;
        if (VORA_Manager* manager = VORA_Manager::Instance.get()) {
            manager->ShowInterstitial(placement);
        }
        if (loadsFailing && CV_AdNotReady != nullptr) {
            CV_AdNotReady->Raise("interstitial");
        }
        return;
    }
    platform::Log::Warning("unable to show interstitial when it was request:cause -> " + reason);
}

void AdsHandler::StartLoadFirstInterstitialCooldown() {
    if (!Status::Initialized()) {
        platform::Log::Warning("AdsHandler: can't StartLoadFirstInterstitialCooldown() ... VORA not init!!!");
        return;
    }
    if (!AreAdsOn()) {
        return;
    }
    if (LevelCount() < ActivationLevel()) {
        platform::Log::Warning("AdsHandler:Can't load 1st interstitial because current level is " +
                               platform::TextForms::Int(LevelCount()) + " which is less than " +
                               platform::TextForms::Int(ActivationLevel()));
        return;
    }
    if (requestedLoadFirstInterstitial) {
        platform::Log::Warning(
            "AdsHandler: can't StartLoadFirstInterstitialCooldown() ... already requested once!!!");
        return;
    }
    VORA_Manager* manager = VORA_Manager::Instance.get();
    if (manager == nullptr) {
        return;
    }
    requestedLoadFirstInterstitial = true;
    // Both countdowns are the mediation's pause-aware countdown on this same persistent object, counted in
    // whole steps, so they end with it and stand still while the application is paused.
    manager->StartStepCountdown(CO_loadFirstInterstitial, WholeSteps(InterstitialCooldown()), [] {
        vora::MainThreadDispatcher::Enqueue([] {
            platform::Log::Message(
                "AdsHandler:finished cooldown to load first interstitial -> cooldown over!!!");
            if (!AreAdsOn()) {
                return;
            }
            platform::Log::Message("AdsHandler:load first interstitial!!!");
            if (VORA_Manager* live = VORA_Manager::Instance.get()) {
                live->Load_Interstital();
            }
        });
    });
    StartInterstitialShowCooldown();
}

void AdsHandler::StartInterstitialShowCooldown() {
    if (!Status::Initialized()) {
        platform::Log::Warning("AdsHandler: can't StartInterstitialShowCooldown() ... VORA not init!!!");
        return;
    }
    if (!AreAdsOn()) {
        return;
    }
    VORA_Manager* manager = VORA_Manager::Instance.get();
    if (manager == nullptr) {
        return;
    }
    StopCountdown(CO_interstitialCanBeShown);
    _canShowInterstitial = false;
    platform::Log::Message("AdsHandler:start cooldown to show interstitial -> cooldown over???False");
    const platform::Ref<AdsHandler> self(*this);
    manager->StartStepCountdown(CO_interstitialCanBeShown, WholeSteps(InterstitialCooldown() + 5.0f), [self] {
        if (AdsHandler* handler = self.get()) {
            handler->_canShowInterstitial = true;
            platform::Log::Message(
                "AdsHandler:finished cooldown to show interstitial -> cooldown over???True");
        }
    });
}

// Rewarded videos pass neither the no-ads check nor the level gate; they need an initialised
// mediation, a non-empty SDK list and a non-empty rewarded video list. Each refusal is answered
// through AnswerNotAvailable, so that the requester is not left waiting.
void AdsHandler::RequestShowRewardedVideo(const std::string& placement) {
    if (!Status::Initialized()) {
        platform::Log::Warning("AdsHandler: can't RequestShowRewardedVideo() ... VORA not init!!!");
        AnswerNotAvailable(placement);
        return;
    }
    if (Empty(Status::VORA_SDKs) || Empty(Status::rewardedVideoSDKs)) {
        AnswerNotAvailable(placement);
        return;
    }
    if (VORA_Manager* manager = VORA_Manager::Instance.get()) {
        manager->ShowRewardedVideo(placement);
    } else {
        AnswerNotAvailable(placement);
    }
}

void AdsHandler::AnswerNotAvailable(const std::string& placement) {
    vora::MainThreadDispatcher::Enqueue([placement] {
        // The manager is looked up when the task runs, not when the request was refused.
        if (VORA_Manager* manager = VORA_Manager::Instance.get()) {
            manager->UE_RewardedVideoNotAvailable.Invoke(placement);
            return;
        }
        // The answer travels through the manager's event: without one the requester hears nothing.
        platform::Log::Error("AdsHandler: no mediation manager to answer the rewarded video request of " +
                             placement);
    });
}

// Takes down the existing ads, then closes every path that could bring up an interstitial:
// subscriptions, channels, countdowns and the show flag. The rewarded video subscription is left
// alone, so those requests still work.
void AdsHandler::RequestNoADs() {
    platform::Log::Message("AdsHandler:Set no AD user");
    if (VORA_Manager* manager = VORA_Manager::Instance.get()) {
        // Only formats that are configured are destroyed, so these checks rely on the Status
        // values as they stand before the teardown.
        if (Status::bannerSDK != VORA_SDKs::NONE) {
            manager->DestroyBanner();
        }
        if (!Empty(Status::interstitialSDKs)) {
            manager->DestroyInterstitial();
        }
    }
    noAds_.Unregister();
    showInterstitial_.Unregister();
    loadFirstInterstitial_.Unregister();
    REQUEST_NOADS = nullptr;
    REQUEST_ShowInterstitial = nullptr;
    REQUEST_LOAD_FirstInterstitial = nullptr;
    // Stopped before the handles are reset, because stopping needs the handle. A show countdown
    // left running would set _canShowInterstitial again.
    StopCountdown(CO_interstitialCanBeShown);
    StopCountdown(CO_loadFirstInterstitial);
    CO_interstitialCanBeShown.Reset();
    CO_loadFirstInterstitial.Reset();
    _canShowInterstitial = false;
    // The canvas handler is optional; it is looked for on this same object and told last, once the
    // ads are shut down.
    if (auto* canvas = gameObject().GetComponent<CanvasADS_Handler>()) {
        canvas->UE_NOAdsSet.Invoke();
    }
}

void AdsHandler::ShowBannerOnLoad() {
    // Only a MAX banner is shown from here; for other banner SDKs the call does nothing.
    if (Status::bannerSDK == VORA_SDKs::MAX) {
        if (VORA_Manager* manager = VORA_Manager::Instance.get()) {
            manager->ShowBanner();
        }
    }
}

void AdsHandler::SendImpressionEvent(vora::AdInfoPtr info, VORA_Type type) {
    vora::MainThreadDispatcher::Enqueue([info, type] {
        // A null info is dropped inside the task without a report.
        if (info) {
            CV_Analytics::AdImpression(info, type);
        }
    });
}

void AdsHandler::SendShowGAEvent(vora::AdInfoPtr info, VORA_Type type) {
    // Other ad types, such as banners, send no show event and are not even queued.
    if (type != VORA_Type::INTERSTITIAL && type != VORA_Type::REWARDED_VIDEO) {
        return;
    }
    vora::MainThreadDispatcher::Enqueue([info, type] {
        if (!info) {
            return;
        }
        const VORA_Manager* manager = VORA_Manager::Instance.get();
        // The placement is read from the manager when the task runs. A missing manager, placement
        // or network name becomes an empty string, and the event is still sent.
        std::optional<std::string> placement;
        if (manager != nullptr) {
            placement = type == VORA_Type::INTERSTITIAL ? manager->Placement_Interstitial
                                                        : manager->Placement_RewardedVideo;
        }
        using platform::sdk::gameanalytics::GAAdAction;
        using platform::sdk::gameanalytics::GAAdType;
        CV_Analytics::ADEvent(
            GAAdAction::Show,
            type == VORA_Type::INTERSTITIAL ? GAAdType::Interstitial : GAAdType::RewardedVideo,
            info->GetAdNetwork().value_or(std::string()), placement.value_or(std::string()));
    });
}

}  // namespace cv
