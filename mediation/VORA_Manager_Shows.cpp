// The manager's shows: banner, interstitial and rewarded video, and the rewarded video's reward and skip
// check.

#include "mediation/VORA_Manager.h"

#include <cstdint>
#include <limits>
#include <string>

#include "mediation/AdDataManager.h"
#include "mediation/AdPriorityManager.h"
#include "mediation/LEVELPLAY_Ad_Listeners.h"
#include "mediation/Logs.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Shower.h"

namespace vora {

// ---- Shows ----

void VORA_Manager::ShowBanner() {
    VORA_Shower::ShowBanner(false);
}

void VORA_Manager::HideBanner() {
    if (Status::bannerSDK != VORA_SDKs::NONE) {
        VORA_Shower::ShowBanner(true);
        return;
    }
    Logs::Warning("can't hide banner beccause it is disabled!!!", kLogPrefix);
}

void VORA_Manager::ShowInterstitial(const std::string& placement) {
    if (!Status::interstitialSDKs || Status::interstitialSDKs->empty()) {
        Logs::Warning("can't Show interstitial: interstitialSDKs count is 0 or is NULL", kLogPrefix);
        return;
    }
    if (Status::Request_Load_Interstitial != VORA_RequestStatus::FINISHED) {
        Logs::Warning("can't show interstitial: request is not finished", kLogPrefix);
        return;
    }
    if (IsShowingAnAd) {
        Logs::Warning("can't show interstitial: an ad is already showing", kLogPrefix);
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
        Logs::Error("SHOULD NOT HAPPEN: sdk null on Show Interstitial!!!", kLogPrefix);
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
        Logs::Warning("can't show rewarded_video: an ad is already showing", kLogPrefix);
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
        Logs::Error("SHOULD NOT HAPPEN: sdk null on Show Rewarded Video!!!", kLogPrefix);
        refuse();
        return;
    }
    VORA_EventsManager::TriggeredRewardedVideoStarted(placement, sdk);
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
