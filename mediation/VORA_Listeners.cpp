#include "mediation/VORA_Listeners.h"

#include <utility>

#include "mediation/AdDataManager.h"
#include "mediation/AdPriorityManager.h"
#include "mediation/Logs.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_AdDestroyer.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Loader.h"
#include "mediation/VORA_Manager.h"
#include "mediation/VORA_Observer.h"
#include "mediation/VORA_SDKsInitialize.h"
#include "mediation/VORA_Shower.h"
#include "platform/core/GameObject.h"

namespace vora {

namespace {

using H = VORA_EventsManager;

VORA_Manager* Manager() {
    return VORA_Manager::Instance.get();
}

AdData* Record() {
    return AdDataManager::adData ? &*AdDataManager::adData : nullptr;
}

// Lifetime value is kept in single precision: the sum is a float sum, not a double one rounded.
void AddLifetimeValue(AdData& record, double revenue) {
    record.PlayerLTV = record.PlayerLTV + static_cast<float>(revenue);
}

// The package-level retry waits one second more per failed request, up to three.
float RetryDelay(std::int32_t attempt) {
    return static_cast<float>(attempt <= 3 ? attempt : 3);
}

void Hop(MainThreadDispatcher::Action body, std::source_location from = std::source_location::current()) {
    MainThreadDispatcher::Enqueue(std::move(body), from);
}

}  // namespace

// ---- Register and unregister ----

void VORA_Listeners::Register_Listeners_Init() {
    Hop([] {
        if (listening_SdkInit) {
            return;
        }
        listening_SdkInit = true;
        H::SdkInitializedTriggered.Subscribe(H::onSdkInitialized::Static<&SdkInitialized>());
        H::VORAInitializedTriggered.Subscribe(H::onVORAInitialized::Static<&VORAInitilized>());
    });
}

void VORA_Listeners::Unregister_Listeners_Init() {
    Hop([] {
        if (!listening_SdkInit) {
            return;
        }
        listening_SdkInit = false;
        H::SdkInitializedTriggered.Unsubscribe(H::onSdkInitialized::Static<&SdkInitialized>());
        H::VORAInitializedTriggered.Unsubscribe(H::onVORAInitialized::Static<&VORAInitilized>());
    });
}

void VORA_Listeners::Register_Listeners_DestroyerBanner() {
    Hop([] {
        if (listening_destroyer_banner) {
            return;
        }
        listening_destroyer_banner = true;
        H::BannerDestroyTriggered.Subscribe(H::onBannerDestroy::Static<&OnDestroyBanner>());
    });
}

void VORA_Listeners::Unregister_Listeners_DestroyerBanner() {
    Hop([] {
        if (!listening_destroyer_banner) {
            return;
        }
        listening_destroyer_banner = false;
        H::BannerDestroyTriggered.Unsubscribe(H::onBannerDestroy::Static<&OnDestroyBanner>());
    });
}

void VORA_Listeners::Register_Listeners_Banner() {
    Hop([] {
        if (listening_banner) {
            return;
        }
        listening_banner = true;
        Register_Listeners_DestroyerBanner();
        H::BannerLoadedTriggered.Subscribe(H::onBannerLoaded::Static<&OnBannerLoaded>());
        H::BannerShowTriggered.Subscribe(H::onBannerShow::Static<&OnBannerShowed>());
        H::BannerFailedTriggered.Subscribe(H::onBannerFailed::Static<&BannerFailed>());
        H::BannerHideTriggered.Subscribe(H::onBannerHide::Static<&BannerHide>());
        H::BannerPaidTriggered.Subscribe(H::onBannerPaid::Static<&BannerPaid>());
    });
}

void VORA_Listeners::Unregister_Listeners_Banner() {
    Hop([] {
        if (!listening_banner) {
            return;
        }
        listening_banner = false;
        Unregister_Listeners_DestroyerBanner();
        H::BannerLoadedTriggered.Unsubscribe(H::onBannerLoaded::Static<&OnBannerLoaded>());
        H::BannerShowTriggered.Unsubscribe(H::onBannerShow::Static<&OnBannerShowed>());
        H::BannerFailedTriggered.Unsubscribe(H::onBannerFailed::Static<&BannerFailed>());
        H::BannerHideTriggered.Unsubscribe(H::onBannerHide::Static<&BannerHide>());
        H::BannerPaidTriggered.Unsubscribe(H::onBannerPaid::Static<&BannerPaid>());
    });
}

void VORA_Listeners::Register_Listeners_Interstitial() {
    Hop([] {
        if (listening_interstitial) {
            return;
        }
        listening_interstitial = true;
        H::InterstitialLoadedTriggered.Subscribe(H::onInterstitialLoaded::Static<&InterstitialLoaded>());
        H::InterstitialFailedTriggered.Subscribe(H::onInterstitialFailed::Static<&InterstitialFailed>());
        H::InterstitialClosedTriggered.Subscribe(H::onInterstitialClosed::Static<&InterstitialClosed>());
        H::InterstitialPaidTriggered.Subscribe(H::onInterstitialPaid::Static<&InterstitialPaid>());
        H::InterstitialShowedTriggered.Subscribe(H::onInterstitialShowed::Static<&InterstitialShowed>());
        H::InterstitialStartTriggered.Subscribe(H::onInterstitialStarted::Static<&InterstitialStarted>());
        H::AddInterstitialToBufferTriggered.Subscribe(
            H::onAddInterstitialToBuffer::Static<&AddInterstitialToBuffer>());
        H::InterstitialsLoadRequestCompletedTriggered.Subscribe(
            H::onInterstitialsLoadRequestCompleted::Static<&InterstitialLoadRequestCompleted>());
    });
}

void VORA_Listeners::Unregister_Listeners_Interstitial() {
    Hop([] {
        if (!listening_interstitial) {
            return;
        }
        listening_interstitial = false;
        H::InterstitialLoadedTriggered.Unsubscribe(H::onInterstitialLoaded::Static<&InterstitialLoaded>());
        H::InterstitialFailedTriggered.Unsubscribe(H::onInterstitialFailed::Static<&InterstitialFailed>());
        H::InterstitialClosedTriggered.Unsubscribe(H::onInterstitialClosed::Static<&InterstitialClosed>());
        H::InterstitialPaidTriggered.Unsubscribe(H::onInterstitialPaid::Static<&InterstitialPaid>());
        H::InterstitialShowedTriggered.Unsubscribe(H::onInterstitialShowed::Static<&InterstitialShowed>());
        H::InterstitialStartTriggered.Unsubscribe(H::onInterstitialStarted::Static<&InterstitialStarted>());
        H::AddInterstitialToBufferTriggered.Unsubscribe(
            H::onAddInterstitialToBuffer::Static<&AddInterstitialToBuffer>());
        H::InterstitialsLoadRequestCompletedTriggered.Unsubscribe(
            H::onInterstitialsLoadRequestCompleted::Static<&InterstitialLoadRequestCompleted>());
    });
}

void VORA_Listeners::Register_Listeners_RewardedVideo() {
    Hop([] {
        if (listening_rewardedVideo) {
            return;
        }
        listening_rewardedVideo = true;
        H::RewardedVideoLoadedTriggered.Subscribe(H::onRewardedVideoLoaded::Static<&RewardedVideoLoaded>());
        H::RewardedVideoFailedTriggered.Subscribe(H::onRewardedVideoFailed::Static<&RewardedVideoFailed>());
        H::RewardedVideoShowTriggered.Subscribe(H::onRewardedVideoShow::Static<&RewardedVideoShow>());
        H::RewardedVideoRewardTriggered.Subscribe(H::onRewardedVideoReward::Static<&RewardedVideoReward>());
        H::RewardedVideoPaidTriggered.Subscribe(H::onRewardedVideoPaid::Static<&RewardedVideoPaid>());
        H::RewardedVideoClosedTriggered.Subscribe(H::onRewardedVideoClose::Static<&RewardedVideoClosed>());
        H::RewardedVideoStartedTriggered.Subscribe(
            H::onRewardedVideoStarted::Static<&RewardedVideoStarted>());
        H::AddRewardedVideoToBufferTriggered.Subscribe(
            H::onAddRewardedVideoToBuffer::Static<&AddRewardedVideoToBuffer>());
        H::RewardedVideosLoadRequestCompletedTriggered.Subscribe(
            H::onRewardedVideosLoadRequestCompleted::Static<&RewardedVideoLoadRequestCompleted>());
    });
}

void VORA_Listeners::Unregister_Listeners_RewardedVideo() {
    Hop([] {
        if (!listening_rewardedVideo) {
            return;
        }
        listening_rewardedVideo = false;
        H::RewardedVideoLoadedTriggered.Unsubscribe(H::onRewardedVideoLoaded::Static<&RewardedVideoLoaded>());
        H::RewardedVideoFailedTriggered.Unsubscribe(H::onRewardedVideoFailed::Static<&RewardedVideoFailed>());
        H::RewardedVideoShowTriggered.Unsubscribe(H::onRewardedVideoShow::Static<&RewardedVideoShow>());
        H::RewardedVideoRewardTriggered.Unsubscribe(H::onRewardedVideoReward::Static<&RewardedVideoReward>());
        H::RewardedVideoPaidTriggered.Unsubscribe(H::onRewardedVideoPaid::Static<&RewardedVideoPaid>());
        H::RewardedVideoClosedTriggered.Unsubscribe(H::onRewardedVideoClose::Static<&RewardedVideoClosed>());
        H::RewardedVideoStartedTriggered.Unsubscribe(
            H::onRewardedVideoStarted::Static<&RewardedVideoStarted>());
        H::AddRewardedVideoToBufferTriggered.Unsubscribe(
            H::onAddRewardedVideoToBuffer::Static<&AddRewardedVideoToBuffer>());
        H::RewardedVideosLoadRequestCompletedTriggered.Unsubscribe(
            H::onRewardedVideosLoadRequestCompleted::Static<&RewardedVideoLoadRequestCompleted>());
    });
}

// ---- Initialisation ----

void VORA_Listeners::SdkInitialized(VORA_SDKs) {
    Hop([] {
        VORA_SDKsInitialize::numberOfSDKsInitialized += 1;
        const int count = VORA_SDKsInitialize::numberOfSDKsInitialized;
        if (count == Status::NumberOfSDKs() && count > 0) {
            H::TriggerVORAInitialized();
        } else {
            VORA_SDKsInitialize::Init();
        }
    });
}

void VORA_Listeners::VORAInitilized() {
    Hop([] {
        Status::Request_Init_VORA = VORA_RequestStatus::FINISHED;
        Unregister_Listeners_Init();
        platform::GameObject::Create("VORA_Observer").AddComponent<VORA_Observer>();
        if (VORA_Manager* manager = Manager()) {
            manager->UE_OnInitialized.Invoke();
        }
    });
}

// ---- Banner ----

void VORA_Listeners::OnDestroyBanner(VORA_SDKs sdk) {
    Hop([sdk] { VORA_AdDestroyer::Destroy_Banner(sdk); });
}

void VORA_Listeners::OnBannerLoaded(const std::string&) {
    Hop([] {
        Status::Request_Load_Banner = VORA_RequestStatus::FINISHED;
        if (AdData* record = Record()) {
            record->AdsMissCounter = 0;
        }
        VORA_Manager* manager = Manager();
        if (manager) {
            manager->UE_AdLoaded.Invoke(VORA_Type::BANNER);
        }
        if (firstLoad_banner && manager) {
            manager->UE_FirstLoad_Banner.Invoke();
        }
        firstLoad_banner = false;
    });
}

void VORA_Listeners::OnBannerShowed() {
    Hop([] {});
}

void VORA_Listeners::BannerFailed(const std::string&) {
    // No scene hears of a failed banner load, so the banner comes back from here. The reload stops by
    // itself when banners have been switched off meanwhile.
    Hop([] {
        if (VORA_Manager* manager = Manager()) {
            manager->Reload_Banner(kBannerRetrySeconds);
        }
    });
}

void VORA_Listeners::BannerHide() {
    Hop([] {});
}

void VORA_Listeners::BannerPaid(AdInfoPtr adInfo, VORA_Type type) {
    Hop([adInfo = std::move(adInfo), type] {
        if (AdData* record = Record()) {
            record->AdsMissCounter = 0;
            AddLifetimeValue(*record, adInfo ? adInfo->GetAdRevenue() : 0.0);
            AdDataManager::SaveData();
        }
        if (VORA_Manager* manager = Manager()) {
            manager->UE_AdPaid.Invoke(adInfo, type);
        }
    });
}

// ---- Shows ----

void VORA_Listeners::InterstitialStarted(const std::string& placement, VORA_SDKs sdk) {
    // Two shows asked for in one pass both pass the manager's showing check, which the first start's
    // handler only sets. The second asks no SDK: the SDK would refuse it, and its failure would close
    // the show that is on screen.
    if (startQueued_) {
        Hop([] { Logs::Warning("can't show interstitial: an ad is already showing", "VORA_Listeners"); });
        return;
    }
    startQueued_ = true;
    Hop([placement, sdk] {
        startQueued_ = false;
        openShow_Interstitial = sdk;
        if (VORA_Manager* manager = Manager()) {
            manager->IsShowingAnAd = true;
            manager->UE_AdStarted.Invoke(VORA_Type::INTERSTITIAL, placement);
        }
    });
    Hop([sdk] { VORA_Shower::ShowInterstitial(sdk); });
}

void VORA_Listeners::RewardedVideoStarted(const std::string& placement, VORA_SDKs sdk) {
    // As for interstitials; refused before the placement is touched, so the video underway keeps its
    // own. The requester is answered, as every rewarded refusal is.
    if (startQueued_) {
        Hop([placement] {
            if (VORA_Manager* manager = Manager()) {
                manager->UE_RewardedVideoNotAvailable.Invoke(placement);
            }
        });
        return;
    }
    // Set before anything is queued, so that a reward of this video reads this video's placement.
    if (VORA_Manager* manager = Manager()) {
        manager->Placement_RewardedVideo = placement;
        manager->completedWatch_RV = false;
    }
    startQueued_ = true;
    Hop([placement, sdk] {
        startQueued_ = false;
        openShow_RewardedVideo = sdk;
        if (VORA_Manager* manager = Manager()) {
            manager->IsShowingAnAd = true;
            manager->UE_AdStarted.Invoke(VORA_Type::REWARDED_VIDEO, placement);
        }
    });
    Hop([sdk] { VORA_Shower::ShowRewardedVideo(sdk); });
}

void VORA_Listeners::InterstitialShowed() {
    Hop([] {});
}

void VORA_Listeners::RewardedVideoShow() {
    Hop([] {});
}

void VORA_Listeners::EndFailedShow(VORA_Type type) {
    auto& open = type == VORA_Type::INTERSTITIAL ? openShow_Interstitial : openShow_RewardedVideo;
    if (!open) {
        return;
    }
    const VORA_SDKs sdk = *std::exchange(open, std::nullopt);
    if (type == VORA_Type::INTERSTITIAL) {
        CloseInterstitial(sdk);
    } else {
        CloseRewardedVideo(sdk);
    }
}

void VORA_Listeners::InterstitialClosed(VORA_SDKs sdk) {
    Hop([sdk] {
        openShow_Interstitial.reset();
        CloseInterstitial(sdk);
    });
}

void VORA_Listeners::RewardedVideoClosed(VORA_SDKs sdk) {
    Hop([sdk] {
        openShow_RewardedVideo.reset();
        CloseRewardedVideo(sdk);
    });
}

void VORA_Listeners::CloseInterstitial(VORA_SDKs sdk) {
    VORA_Manager* manager = Manager();
    if (manager) {
        manager->UE_AdClosed.Invoke(VORA_Type::INTERSTITIAL);
    }
    // The closed event's handlers may have destroyed the manager.
    if ((manager = Manager())) {
        manager->IsShowingAnAd = false;
    }
    if (AdPriorityManager::IsBufferEmpty(VORA_Type::INTERSTITIAL, true) &&
        !AdPriorityManager::IsInterstitialReady()) {
        retryAttempt_Interstitial = 0;
        const AdData* record = Record();
        if (record && record->InterstitialCooldown > 0.0f && (manager = Manager())) {
            manager->Reload_Interstitial(record->InterstitialCooldown);
        }
    } else {
        VORA_Loader::LoadInterstitial(sdk);
    }
}

void VORA_Listeners::CloseRewardedVideo(VORA_SDKs sdk) {
    VORA_Manager* manager = Manager();
    if (manager) {
        manager->UE_AdClosed.Invoke(VORA_Type::REWARDED_VIDEO);
    }
    if ((manager = Manager())) {
        manager->CheckIfVideoWasSkipped();
    }
    if (AdPriorityManager::IsBufferEmpty(VORA_Type::REWARDED_VIDEO, true) &&
        !AdPriorityManager::IsRewardedVideoReady()) {
        retryAttempt_RewardedVideo = 0;
        const AdData* record = Record();
        if (record && record->RewardedVideoCooldown > 0.0f && (manager = Manager())) {
            manager->Reload_RewardedVideo(record->RewardedVideoCooldown);
        }
    } else {
        VORA_Loader::LoadRewardedVideo(sdk);
    }
}

void VORA_Listeners::RewardedVideoReward() {
    Hop([] {
        if (VORA_Manager* manager = Manager()) {
            manager->completedWatch_RV = true;
            manager->OnRewardCompleted(manager->Placement_RewardedVideo.value_or(std::string()));
        }
    });
}

// ---- Loads ----

void VORA_Listeners::InterstitialLoaded(AdInfoPtr adInfo) {
    Hop([adInfo = std::move(adInfo)] {
        if (AdData* record = Record()) {
            record->AdsMissCounter = 0;
            AdDataManager::SaveData();
        }
        if (VORA_Manager* manager = Manager()) {
            manager->UE_AdLoaded.Invoke(VORA_Type::INTERSTITIAL);
        }
        if (adInfo) {
            AdPriorityManager::Register_Revenue_OnLoad(adInfo->SDK(), adInfo->GetAdRevenue(),
                                                       VORA_Type::INTERSTITIAL, adInfo->GetAdNetwork());
        }
        H::TriggerAddInterstitialToBuffer(adInfo);
    });
}

void VORA_Listeners::RewardedVideoLoaded(AdInfoPtr adInfo) {
    Hop([adInfo = std::move(adInfo)] {
        if (AdData* record = Record()) {
            record->AdsMissCounter = 0;
            AdDataManager::SaveData();
        }
        if (VORA_Manager* manager = Manager()) {
            manager->UE_AdLoaded.Invoke(VORA_Type::REWARDED_VIDEO);
        }
        if (adInfo) {
            AdPriorityManager::Register_Revenue_OnLoad(adInfo->SDK(), adInfo->GetAdRevenue(),
                                                       VORA_Type::REWARDED_VIDEO, adInfo->GetAdNetwork());
        }
        H::TriggerAddRewardedVideoToBuffer(adInfo);
    });
}

void VORA_Listeners::InterstitialFailed(const std::string&, bool loadFail) {
    Hop([loadFail] {
        if (loadFail) {
            H::TriggerAddInterstitialToBuffer(nullptr);
        } else {
            // The ad left its buffer at the show and no close will follow.
            EndFailedShow(VORA_Type::INTERSTITIAL);
        }
    });
}

void VORA_Listeners::RewardedVideoFailed(const std::string&, bool loadFail) {
    Hop([loadFail] {
        if (loadFail) {
            H::TriggerAddRewardedVideoToBuffer(nullptr);
        } else {
            EndFailedShow(VORA_Type::REWARDED_VIDEO);
        }
    });
}

void VORA_Listeners::AddInterstitialToBuffer(AdInfoPtr adInfo) {
    Hop([adInfo = std::move(adInfo)] {
        AdPriorityManager::Add(VORA_Type::INTERSTITIAL, adInfo);
        if (AdPriorityManager::IsBufferFull(VORA_Type::INTERSTITIAL, false)) {
            H::TriggerInterstitialLoadRequestCompleted();
        }
    });
}

void VORA_Listeners::AddRewardedVideoToBuffer(AdInfoPtr adInfo) {
    Hop([adInfo = std::move(adInfo)] {
        AdPriorityManager::Add(VORA_Type::REWARDED_VIDEO, adInfo);
        if (AdPriorityManager::IsBufferFull(VORA_Type::REWARDED_VIDEO, false)) {
            H::TriggerRewardedVideoLoadRequestCompleted();
        }
    });
}

void VORA_Listeners::InterstitialLoadRequestCompleted() {
    Hop([] {
        AdPriorityManager::IsBufferEmpty(VORA_Type::INTERSTITIAL, true);
        if (AdPriorityManager::IsInterstitialReady()) {
            retryAttempt_Interstitial = 0;
            Status::Request_Load_Interstitial = VORA_RequestStatus::FINISHED;
            if (VORA_Manager* manager = Manager()) {
                manager->CheckAdLoadedStatus(VORA_Type::INTERSTITIAL);
            }
            return;
        }
        retryAttempt_Interstitial += 1;
        // An ad its SDK no longer holds would keep the buffer from being empty, and the reload takes
        // only an empty buffer.
        AdPriorityManager::RemoveUnReadyAd(VORA_Type::INTERSTITIAL);
        if (VORA_Manager* manager = Manager()) {
            manager->Reload_Interstitial(RetryDelay(retryAttempt_Interstitial));
        }
    });
}

void VORA_Listeners::RewardedVideoLoadRequestCompleted() {
    Hop([] {
        AdPriorityManager::IsBufferEmpty(VORA_Type::REWARDED_VIDEO, true);
        if (AdPriorityManager::IsRewardedVideoReady()) {
            retryAttempt_RewardedVideo = 0;
            Status::Request_Load_RewardedVideo = VORA_RequestStatus::FINISHED;
            if (VORA_Manager* manager = Manager()) {
                manager->CheckAdLoadedStatus(VORA_Type::REWARDED_VIDEO);
            }
            return;
        }
        retryAttempt_RewardedVideo += 1;
        AdPriorityManager::RemoveUnReadyAd(VORA_Type::REWARDED_VIDEO);
        if (VORA_Manager* manager = Manager()) {
            manager->Reload_RewardedVideo(RetryDelay(retryAttempt_RewardedVideo));
        }
    });
}

// ---- Paid impressions ----

void VORA_Listeners::InterstitialPaid(AdInfoPtr adInfo, VORA_Type type) {
    Hop([adInfo = std::move(adInfo), type] {
        const double revenue = adInfo ? adInfo->GetAdRevenue() : 0.0;
        if (adInfo) {
            AdPriorityManager::Register_Rev_OnShowed(adInfo->SDK(), revenue, VORA_Type::INTERSTITIAL,
                                                     adInfo->GetAdNetwork());
        }
        if (AdData* record = Record()) {
            record->AdsMissCounter = 0;
            record->PayingInterstitialCount += 1;
            AddLifetimeValue(*record, revenue);
            AdDataManager::SaveData();
        }
        if (VORA_Manager* manager = Manager()) {
            manager->UE_AdPaid.Invoke(adInfo, type);
        }
    });
}

void VORA_Listeners::RewardedVideoPaid(AdInfoPtr adInfo, VORA_Type type) {
    Hop([adInfo = std::move(adInfo), type] {
        const double revenue = adInfo ? adInfo->GetAdRevenue() : 0.0;
        if (adInfo) {
            AdPriorityManager::Register_Rev_OnShowed(adInfo->SDK(), revenue, VORA_Type::REWARDED_VIDEO,
                                                     adInfo->GetAdNetwork());
        }
        if (AdData* record = Record()) {
            record->AdsMissCounter = 0;
            record->PayingRewardedVideoCount += 1;
            AddLifetimeValue(*record, revenue);
            AdDataManager::SaveData();
        }
        if (VORA_Manager* manager = Manager()) {
            manager->UE_AdPaid.Invoke(adInfo, type);
        }
    });
}

void VORA_Listeners::Reset() {
    listening_SdkInit = false;
    listening_destroyer_banner = false;
    listening_banner = false;
    listening_interstitial = false;
    listening_rewardedVideo = false;
    retryAttempt_Interstitial = 0;
    retryAttempt_RewardedVideo = 0;
    firstLoad_banner = true;
    openShow_Interstitial.reset();
    openShow_RewardedVideo.reset();
    startQueued_ = false;
}

}  // namespace vora
