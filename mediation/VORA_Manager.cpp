#include "mediation/VORA_Manager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "mediation/AdDataManager.h"
#include "mediation/AdPriorityManager.h"
#include "mediation/LEVELPLAY_Ad_Listeners.h"
#include "mediation/Logs.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Loader.h"
#include "mediation/VORA_SDKsInitialize.h"
#include "mediation/VORA_Shower.h"
#include "platform/core/GameObject.h"
#include "platform/log/AsciiText.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"
#include "platform/timing/DelayedCall.h"

namespace vora {

namespace {

constexpr std::string_view kPrefix = "VORA_Manager";
constexpr float kStep = 0.1f;

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The SDK an item names, NONE for none. The order of the tests decides for an item naming several.
VORA_SDKs Named(std::string_view item) {
    const std::string lower = platform::ascii::Lower(item);
    if (Contains(lower, "google")) {
        return VORA_SDKs::GOOGLE;
    }
    if (Contains(lower, "levelplay") || Contains(lower, "ironsource")) {
        return VORA_SDKs::LEVELPLAY;
    }
    if (Contains(lower, "max")) {
        return VORA_SDKs::MAX;
    }
    return VORA_SDKs::NONE;
}

// The SDKs a list text names, in order of first mention, without repeats. A record whose field holds
// no text is an error (the list is then empty); no record at all reads as the empty text.
std::vector<VORA_SDKs> ParseList(const std::string AdData::*field, std::string_view failure) {
    std::vector<VORA_SDKs> list;
    if (!AdDataManager::adData) {
        return list;
    }
    const std::string& text = (*AdDataManager::adData).*field;
    if (text.empty()) {
        Logs::Error(std::string(failure) + "the list text is none", kPrefix);
        return list;
    }
    std::string_view rest = text;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const VORA_SDKs sdk = Named(rest.substr(0, comma));
        if (sdk != VORA_SDKs::NONE && std::find(list.begin(), list.end(), sdk) == list.end()) {
            list.push_back(sdk);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    return list;
}

std::string RecordText(const std::string AdData::*field) {
    return AdDataManager::adData ? (*AdDataManager::adData).*field : std::string();
}

}  // namespace

void VORA_Manager::Awake() {
    if (Instance.get() != nullptr && Instance.get() != this) {
        duplicate_ = true;
        platform::GameObject::Destroy(gameObject());
        UE_Created.Invoke();
        return;
    }
    Instance = platform::Ref<VORA_Manager>(*this);
    platform::GameObject::DontDestroyOnLoad(gameObject());
    UE_Created.Invoke();
}

void VORA_Manager::OnEnable() {
    if (!duplicate_) {
        UE_Activated.Invoke();
    }
}

void VORA_Manager::Start() {
    if (!duplicate_) {
        UE_FirstFrame.Invoke();
    }
}

void VORA_Manager::OnDisable() {
    if (!duplicate_) {
        UE_Deactivated.Invoke();
    }
}

void VORA_Manager::OnDestroy() {
    if (Instance.get() == this) {
        Instance.Reset();
    }
}

void VORA_Manager::OnApplicationPause(bool paused) {
    isPaused = paused;
    if (paused) {
        Save();
    }
}

// ---- SDK lists and start-up ----

void VORA_Manager::SetSDKs() {
    Status::VORA_SDKs =
        ParseList(&AdData::SDKs, "Impssible convert the string 'sdks' to an string array -> ");
}

void VORA_Manager::SetRewardedVideoSDKs() {
    Status::rewardedVideoSDKs =
        ParseList(&AdData::RewardedVideoSDK, "Impossible convert the string 'sdks' to an string array -> ");
}

void VORA_Manager::SetInterstitialSDKs() {
    const std::string text = RecordText(&AdData::InterstitialSDK);
    if (!platform::ascii::IsBlank(text) && !Contains(platform::ascii::Lower(text), "null")) {
        Status::interstitialSDKs =
            ParseList(&AdData::InterstitialSDK, "Impssible convert the string 'sdks' to an string array -> ");
        return;
    }
    StopRoutine(CO_retryLoadInterstitial);
    CO_retryLoadInterstitial.Reset();
    if (Status::interstitialSDKs && !Status::interstitialSDKs->empty()) {
        const std::vector<VORA_SDKs> copy = *Status::interstitialSDKs;
        for (const VORA_SDKs sdk : copy) {
            VORA_EventsManager::TriggerInterstitialDestroy(sdk);
        }
        return;
    }
    Status::interstitialSDKs.reset();
}

void VORA_Manager::SetBannerSdk() {
    const std::string text = RecordText(&AdData::BannerSDK);
    const VORA_SDKs named = Named(text);
    if (named != VORA_SDKs::NONE) {
        Status::bannerSDK = named;
        return;
    }
    if (!Contains(platform::ascii::Lower(text), "null") && !platform::ascii::IsBlank(text)) {
        return;
    }
    // A LevelPlay banner object is on its way to the screen before its load is reported (the request
    // state only moves then), so it too needs the destroyer.
    const bool bannerUnderway = Status::Request_Load_Banner != VORA_RequestStatus::NOT_REQUEST ||
                                VORA_Loader::levelplay_bannerAd != nullptr;
    if (bannerUnderway && Status::bannerSDK != VORA_SDKs::NONE) {
        MainThreadDispatcher::Enqueue([] { VORA_EventsManager::TriggerBannerDestroy(Status::bannerSDK); });
        return;
    }
    Status::bannerSDK = VORA_SDKs::NONE;
}

void VORA_Manager::Save() {
    if (AdDataManager::adData) {
        AdDataManager::SaveData();
    }
}

void VORA_Manager::Init() {
    // Without ids nothing could be loaded; the reference check says what is missing.
    if (!Ids) {
        CheckReferences();
        return;
    }
    IDs::SetIDs(*Ids);
    VORA_SDKsInitialize::Init();
}

// ---- The no-ads state ----

void VORA_Manager::DestroyBanner() {
    const platform::Ref<VORA_Manager> self(*this);
    MainThreadDispatcher::Enqueue([self] {
        if (AdDataManager::adData) {
            AdDataManager::adData->BannerSDK.clear();
            AdDataManager::SaveData();
        }
        if (VORA_Manager* manager = self.get()) {
            manager->UE_DestroyBanner.Invoke();
        }
    });
}

void VORA_Manager::DestroyInterstitial() {
    const platform::Ref<VORA_Manager> self(*this);
    MainThreadDispatcher::Enqueue([self] {
        if (AdDataManager::adData) {
            AdDataManager::adData->InterstitialSDK.clear();
            AdDataManager::SaveData();
        }
        if (VORA_Manager* manager = self.get()) {
            manager->UE_Destroy_Interstitial.Invoke();
        }
    });
}

// ---- Debug operations ----

void VORA_Manager::ShowMediationDebugger(const std::string& sdk) {
    switch (Named(sdk)) {
        case VORA_SDKs::LEVELPLAY:
            platform::sdk::levelplay::LevelPlay::LaunchTestSuite();
            return;
        case VORA_SDKs::MAX:
            platform::sdk::max::MaxSdk::ShowMediationDebugger();
            return;
        default:
            return;
    }
}

void VORA_Manager::ActivateDebugButtons() {
    for (const auto& button : {debugButtonMax, debugButtonLevelPlay}) {
        if (platform::GameObject* object = button.get()) {
            object->SetActive(debugNetworksON);
        }
    }
}

std::vector<std::string> VORA_Manager::TestDevices() const {
    return Ids ? Ids->testDevicesIDs : std::vector<std::string>{};
}

void VORA_Manager::CheckReferences() {
    if (!Ids) {
        Logs::Error("Ids is not assigned in " + gameObject().name(), "VORA_MANAGER:Check Reference Result");
    }
}

// ---- The countdown ----

platform::RoutineHandle VORA_Manager::StartCountdown(platform::RoutineHandle& slot, float seconds,
                                                     std::function<void()> end) {
    StopRoutine(slot);
    slot.Reset();
    if (!(seconds > 0.0f)) {
        end();
        return slot;
    }
    slot = StartRoutine(Countdown(seconds, std::move(end)));
    return slot;
}

platform::Routine VORA_Manager::Countdown(float seconds, std::function<void()> end) {
    float remaining = seconds;
    while (remaining > 0.0f) {
        if (isPaused) {
            co_await platform::NextFrame{};
        } else {
            co_await platform::WaitRealSeconds{kStep};
            remaining = remaining - kStep;
        }
    }
    end();
}

platform::RoutineHandle VORA_Manager::StartStepCountdown(platform::RoutineHandle& slot, std::int64_t steps,
                                                         std::function<void()> end) {
    StopRoutine(slot);
    slot.Reset();
    if (steps <= 0) {
        end();
        return slot;
    }
    slot = StartRoutine(StepCountdown(steps, std::move(end)));
    return slot;
}

platform::Routine VORA_Manager::StepCountdown(std::int64_t steps, std::function<void()> end) {
    for (std::int64_t left = steps; left > 0;) {
        if (isPaused) {
            co_await platform::NextFrame{};
        } else {
            co_await platform::WaitRealSeconds{kStep};
            --left;
        }
    }
    end();
}

// ---- Loads ----

void VORA_Manager::Load_Banner() {
    if (Status::bannerSDK != VORA_SDKs::NONE && Status::Request_Load_Banner != VORA_RequestStatus::FINISHED) {
        VORA_Loader::LoadBanner(bannerPosition);
        return;
    }
    Logs::Warning(Status::bannerSDK == VORA_SDKs::NONE ? "can't Load banner: bannerSDK is NULL"
                                                       : "can't load banner because already loaded once!!!",
                  kPrefix);
}

void VORA_Manager::Load_Interstital() {
    if (!Status::interstitialSDKs || Status::interstitialSDKs->empty()) {
        Logs::Warning("can't Load interstitial: interstitialSDKs count is 0 or is NULL", kPrefix);
        return;
    }
    if (Status::Request_Load_Interstitial != VORA_RequestStatus::NOT_REQUEST) {
        Logs::Warning("can't Load interstitial: already in progress???", kPrefix);
        // A finished request whose ads all expired would refuse every load until its next buffer check;
        // that check runs now instead, and loads anew.
        if (Status::Request_Load_Interstitial == VORA_RequestStatus::FINISHED &&
            !AdPriorityManager::IsInterstitialReady()) {
            BufferCheck(VORA_Type::INTERSTITIAL);
        }
        return;
    }
    Status::Request_Load_Interstitial = VORA_RequestStatus::IN_PROGRESS;
    const std::vector<VORA_SDKs> sdks = *Status::interstitialSDKs;
    for (const VORA_SDKs sdk : sdks) {
        VORA_Loader::LoadInterstitial(sdk);
    }
}

void VORA_Manager::Load_RewardedVideo() {
    if (!Status::rewardedVideoSDKs || Status::rewardedVideoSDKs->empty()) {
        Logs::Warning("can't Load rewardedVideo: rewardedVideoSDKs count is 0 or is NULL", kPrefix);
        return;
    }
    const std::vector<VORA_SDKs> sdks = *Status::rewardedVideoSDKs;
    for (const VORA_SDKs sdk : sdks) {
        VORA_Loader::LoadRewardedVideo(sdk);
    }
}

// ---- Shows ----

void VORA_Manager::ShowBanner() {
    VORA_Shower::ShowBanner(false);
}

void VORA_Manager::HideBanner() {
    if (Status::bannerSDK != VORA_SDKs::NONE) {
        VORA_Shower::ShowBanner(true);
        return;
    }
    Logs::Warning("can't hide banner beccause it is disabled!!!", kPrefix);
}

void VORA_Manager::ShowInterstitial(const std::string& placement) {
    if (!Status::interstitialSDKs || Status::interstitialSDKs->empty()) {
        Logs::Warning("can't Show interstitial: interstitialSDKs count is 0 or is NULL", kPrefix);
        return;
    }
    if (Status::Request_Load_Interstitial != VORA_RequestStatus::FINISHED) {
        Logs::Warning("can't show interstitial: request is not finished", kPrefix);
        return;
    }
    if (IsShowingAnAd) {
        Logs::Warning("can't show interstitial: an ad is already showing", kPrefix);
        return;
    }
    if (!AdPriorityManager::IsInterstitialReady()) {
        const platform::Ref<VORA_Manager> self(*this);
        MainThreadDispatcher::Enqueue([self] {
            if (AdDataManager::adData) {
                // A stored counter at the 32-bit limit stays there rather than wrapping negative.
                std::int32_t& misses = AdDataManager::adData->AdsMissCounter;
                if (misses < std::numeric_limits<std::int32_t>::max()) {
                    ++misses;
                }
                AdDataManager::SaveData();
            }
            if (VORA_Manager* manager = self.get()) {
                manager->UE_InterstitialNotAvailable.Invoke();
            }
        });
        // The buffered ads expired: the buffer check runs now rather than at its interval, so the type
        // is not locked until then.
        BufferCheck(VORA_Type::INTERSTITIAL);
        return;
    }
    VORA_SDKs sdk = AdPriorityManager::GetInterstitalSDKToShow();
    if (sdk == VORA_SDKs::NONE) {
        sdk = AdPriorityManager::GetInterstitialRandomSDK();
    }
    if (sdk == VORA_SDKs::NONE) {
        Logs::Error("SHOULD NOT HAPPEN: sdk null on Show Interstitial!!!", kPrefix);
        return;
    }
    Placement_Interstitial = placement;
    VORA_EventsManager::TriggerInterstitialStarted(placement, sdk);
}

void VORA_Manager::ShowRewardedVideo(const std::string& placement) {
    // Every refusal is answered, and never inside the call: the requester may not be listening yet.
    auto refuse = [this, &placement] {
        const platform::Ref<VORA_Manager> self(*this);
        MainThreadDispatcher::Enqueue([self, placement] {
            if (VORA_Manager* manager = self.get()) {
                manager->UE_RewardedVideoNotAvailable.Invoke(placement);
            }
        });
    };
    if (Status::Request_Load_RewardedVideo != VORA_RequestStatus::FINISHED) {
        refuse();
        return;
    }
    if (IsShowingAnAd) {
        Logs::Warning("can't show rewarded_video: an ad is already showing", kPrefix);
        refuse();
        return;
    }
    if (!AdPriorityManager::IsRewardedVideoReady()) {
        refuse();
        // As for interstitials: expired ads are dropped and loaded again now.
        BufferCheck(VORA_Type::REWARDED_VIDEO);
        return;
    }
    VORA_SDKs sdk = AdPriorityManager::GetRewardedVideoSDKToShow();
    if (sdk == VORA_SDKs::NONE) {
        sdk = AdPriorityManager::GetRewardedVideoRandomSDK();
    }
    if (sdk == VORA_SDKs::NONE) {
        Logs::Error("SHOULD NOT HAPPEN: sdk null on Show Rewarded Video!!!", kPrefix);
        refuse();
        return;
    }
    VORA_EventsManager::TriggeredRewardedVideoStarted(placement, sdk);
}

// ---- Reloads ----

void VORA_Manager::Reload_Banner(float retryDelay) {
    if (Status::bannerSDK != VORA_SDKs::NONE) {
        Status::Request_Load_Banner = VORA_RequestStatus::NOT_REQUEST;
        StartCountdown(CO_retryLoadBanner, retryDelay, [this] { Load_Banner(); });
        return;
    }
    StopRoutine(CO_retryLoadBanner);
    CO_retryLoadBanner.Reset();
}

void VORA_Manager::Reload_Interstitial(float retryDelay) {
    // Only an existing, empty buffer is reloaded: entries still in it belong to a running request.
    if (!AdPriorityManager::loaded_interstitials || !AdPriorityManager::loaded_interstitials->empty()) {
        Logs::Error("can't reload interstitial: buffer is null or not empty", kPrefix);
        return;
    }
    Status::Request_Load_Interstitial = VORA_RequestStatus::IN_PROGRESS;
    StartCountdown(CO_retryLoadInterstitial, retryDelay, [this] {
        Status::Request_Load_Interstitial = VORA_RequestStatus::NOT_REQUEST;
        Load_Interstital();
    });
}

void VORA_Manager::Reload_RewardedVideo(float retryDelay) {
    if (!AdPriorityManager::loaded_rewardedVideos || !AdPriorityManager::loaded_rewardedVideos->empty()) {
        Logs::Error("can't reload rewarded video: buffer is null or not empty", kPrefix);
        return;
    }
    Status::Request_Load_RewardedVideo = VORA_RequestStatus::IN_PROGRESS;
    StartCountdown(CO_retryLoadRewardedVideo, retryDelay, [this] {
        Status::Request_Load_RewardedVideo = VORA_RequestStatus::NOT_REQUEST;
        Load_RewardedVideo();
    });
}

void VORA_Manager::ReloadAfterFail(VORA_SDKs sdk, VORA_Type type, float delay) {
    const platform::Ref<VORA_Manager> self(*this);
    MainThreadDispatcher::Enqueue([self, sdk, type, delay] {
        VORA_Manager* manager = self.get();
        if (manager == nullptr) {
            return;
        }
        platform::Delay(
            delay,
            [sdk, type] {
                MainThreadDispatcher::Enqueue([sdk, type] {
                    if (type == VORA_Type::INTERSTITIAL) {
                        VORA_Loader::LoadInterstitial(sdk);
                    } else if (type == VORA_Type::REWARDED_VIDEO) {
                        VORA_Loader::LoadRewardedVideo(sdk);
                    }
                });
            },
            platform::TimeKind::Real, manager);
    });
}

// ---- Buffer check ----

void VORA_Manager::CheckAdLoadedStatus(VORA_Type adType) {
    const platform::Ref<VORA_Manager> self(*this);
    MainThreadDispatcher::Enqueue([self, adType] {
        VORA_Manager* manager = self.get();
        if (manager == nullptr || adType == VORA_Type::BANNER) {
            return;
        }
        float interval =
            AdDataManager::adData ? AdDataManager::adData->BufferCheckInterval : kDefaultBufferCheckInterval;
        if (!(interval > 0.0f) || !std::isfinite(interval)) {
            interval = kDefaultBufferCheckInterval;
        }
        platform::RoutineHandle& slot = adType == VORA_Type::INTERSTITIAL
                                            ? manager->CO_checkLoadedInterstitial
                                            : manager->CO_checkLoadedRewardedVideo;
        manager->StartCountdown(slot, interval, [manager, adType] { manager->BufferCheck(adType); });
    });
}

void VORA_Manager::BufferCheck(VORA_Type type) {
    const bool interstitial = type == VORA_Type::INTERSTITIAL;
    VORA_RequestStatus& request =
        interstitial ? Status::Request_Load_Interstitial : Status::Request_Load_RewardedVideo;
    if (request != VORA_RequestStatus::FINISHED) {
        return;
    }
    if (!AdPriorityManager::IsBufferEmpty(type, true)) {
        AdPriorityManager::RemoveUnReadyAd(type);
        if (!AdPriorityManager::IsBufferEmpty(type, true)) {
            CheckAdLoadedStatus(type);
            return;
        }
    }
    Logs::Warning(interstitial ? "need to load again interstitials (no one of them are still ready)"
                               : "need to load again rewarded video (no one of them are still ready)",
                  "VORA_Manager:CHECK_LOADED_STATUS");
    request = VORA_RequestStatus::NOT_REQUEST;
    platform::RoutineHandle& retry = interstitial ? CO_retryLoadInterstitial : CO_retryLoadRewardedVideo;
    StopRoutine(retry);
    retry.Reset();
    if (interstitial) {
        Load_Interstital();
    } else {
        Load_RewardedVideo();
    }
}

// ---- Reward and skip ----

void VORA_Manager::OnRewardCompleted(const std::string& placement) {
    StartCountdown(CO_reward, delayReward, [this, placement] {
        const platform::Ref<VORA_Manager> self(*this);
        MainThreadDispatcher::Enqueue([self, placement] {
            VORA_Manager* manager = self.get();
            if (manager == nullptr) {
                return;
            }
            manager->StopRoutine(manager->CO_chekIfVideoSkipped);
            manager->CO_chekIfVideoSkipped.Reset();
            manager->IsShowingAnAd = false;
            manager->UE_RewardVideoReward.Invoke(placement);
            LEVELPLAY_Ad_Listeners::RewardedVideoSettled();
        });
    });
}

void VORA_Manager::CheckIfVideoWasSkipped() {
    StartCountdown(CO_chekIfVideoSkipped, delayCheckSkippedVideo, [this] {
        const platform::Ref<VORA_Manager> self(*this);
        MainThreadDispatcher::Enqueue([self] {
            VORA_Manager* manager = self.get();
            if (manager != nullptr && !manager->completedWatch_RV) {
                manager->IsShowingAnAd = false;
                manager->UE_RewardedVideoSkipped.Invoke(
                    manager->Placement_RewardedVideo.value_or(std::string()));
            }
            // Reported either way: as skipped now, or rewarded (the reward was heard in time).
            LEVELPLAY_Ad_Listeners::RewardedVideoSettled();
        });
    });
}

}  // namespace vora
