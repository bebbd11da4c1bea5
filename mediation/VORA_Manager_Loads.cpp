// The manager's loads: the first loads of each type, the reloads after a wait, and the buffer check.

#include "mediation/VORA_Manager.h"

#include <cmath>
#include <vector>

#include "mediation/AdDataManager.h"
#include "mediation/AdPriorityManager.h"
#include "mediation/Logs.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_Loader.h"
#include "platform/timing/DelayedCall.h"

namespace vora {

// ---- Loads ----

void VORA_Manager::Load_Banner() {
    if (Status::bannerSDK != VORA_SDKs::NONE && Status::Request_Load_Banner != VORA_RequestStatus::FINISHED) {
        VORA_Loader::LoadBanner(bannerPosition);
        return;
    }
    Logs::Warning(Status::bannerSDK == VORA_SDKs::NONE ? "can't Load banner: bannerSDK is NULL"
                                                       : "can't load banner because already loaded once!!!",
                  kLogPrefix);
}

void VORA_Manager::Load_Interstital() {
    if (!Status::interstitialSDKs || Status::interstitialSDKs->empty()) {
        Logs::Warning("can't Load interstitial: interstitialSDKs count is 0 or is NULL", kLogPrefix);
        return;
    }
    if (Status::Request_Load_Interstitial != VORA_RequestStatus::NOT_REQUEST) {
        Logs::Warning("can't Load interstitial: already in progress???", kLogPrefix);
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
        Logs::Warning("can't Load rewardedVideo: rewardedVideoSDKs count is 0 or is NULL", kLogPrefix);
        return;
    }
    const std::vector<VORA_SDKs> sdks = *Status::rewardedVideoSDKs;
    for (const VORA_SDKs sdk : sdks) {
        VORA_Loader::LoadRewardedVideo(sdk);
    }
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
        Logs::Error("can't reload interstitial: buffer is null or not empty", kLogPrefix);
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
        Logs::Error("can't reload rewarded video: buffer is null or not empty", kLogPrefix);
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

}  // namespace vora
