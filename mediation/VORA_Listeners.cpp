#include "mediation/VORA_Listeners.h"

#include <source_location>
#include <type_traits>
#include <utility>
#include <vector>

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

// Null when there is no manager. Ask again after raising a manager event, since its handlers may
// have destroyed it.
VORA_Manager* Manager() {
    return VORA_Manager::Instance.get();
}

AdData* Record() {
    // Points into the optional itself, so fetch it anew for each use and do not keep it past code
    // that may replace the record.
    return AdDataManager::adData ? &*AdDataManager::adData : nullptr;
}

// Lifetime value is kept in single precision: the sum is a float sum, not a double one rounded.
void AddLifetimeValue(AdData& record, double revenue) {
    record.PlayerLTV = record.PlayerLTV + static_cast<float>(revenue);
}

// The package-level retry waits one second more per failed request, up to three.
float RetryDelay(std::int32_t attempt) {
    // Callers count the failure before asking, so the attempt starts at 1: the waits are 1, 2, 3
    // and then 3 s again.
    return static_cast<float>(attempt <= 3 ? attempt : 3);
}

void Hop(MainThreadDispatcher::Action body, std::source_location from = std::source_location::current()) {
    MainThreadDispatcher::Enqueue(std::move(body), from);
}

// One hub list joined by one handler: the pair of steps that join and leave it.
struct HubJoin {
    void (*join)();
    void (*leave)();
};

template <auto& list, auto handler>
constexpr HubJoin Joins() {
    using Handler = typename std::remove_reference_t<decltype(list)>::Handler;
    return {[] { list.Subscribe(Handler::template Static<handler>()); },
            [] { list.Unsubscribe(Handler::template Static<handler>()); }};
}

}  // namespace

// A full-screen type as the package listeners handle it. The steps below are the same for both types;
// what sets the types apart is this data. Every step queues its body (the hops of a type come in the
// same order for both), and `from` names the type's own handler in the trace.
struct VORA_Listeners::Kind {
    VORA_Type type;
    bool& listening;
    // The hub lists the type joins, in the order it joins them and leaves them.
    std::vector<HubJoin> joins;
    std::int32_t& retryAttempt;
    std::optional<VORA_SDKs>& openShow;
    VORA_RequestStatus& request;
    bool (*isReady)();
    void (*load)(VORA_SDKs sdk);
    void (*show)(VORA_SDKs sdk);
    void (VORA_Manager::*reload)(float delay);
    float AdData::*cooldown;
    std::int32_t AdData::*payingCount;
    void (*addToBuffer)(AdInfoPtr adInfo);
    void (*loadRequestCompleted)();
    // A start while another is queued: the requester's answer (run in a hop of its own).
    void (*refuseStart)(const std::string& placement);
    // A start's steps on the raising thread, before anything is queued; none for a type without them.
    void (*beforeStartQueued)(const std::string& placement);
    // The step after the closed event, on the manager that is still there.
    void (*afterClosedEvent)(VORA_Manager& manager);

    void Register(std::source_location from) const {
        Hop(
            [this] {
                if (listening) {
                    return;
                }
                listening = true;
                for (const HubJoin& j : joins) {
                    j.join();
                }
            },
            from);
    }

    void Unregister(std::source_location from) const {
        Hop(
            [this] {
                if (!listening) {
                    return;
                }
                listening = false;
                for (const HubJoin& j : joins) {
                    j.leave();
                }
            },
            from);
    }

    void Started(const std::string& placement, VORA_SDKs sdk, std::source_location from) const {
        // Two shows asked for in one pass both pass the manager's showing check, which the first start's
        // handler only sets. The second asks no SDK: the SDK would refuse it, and its failure would close
        // the show that is on screen. It is refused before anything of the show underway is touched.
        if (startQueued_) {
            Hop([this, placement] { refuseStart(placement); }, from);
            return;
        }
        if (beforeStartQueued != nullptr) {
            beforeStartQueued(placement);
        }
        startQueued_ = true;
        Hop(
            [this, placement, sdk] {
                startQueued_ = false;
                openShow = sdk;
                if (VORA_Manager* manager = Manager()) {
                    manager->IsShowingAnAd = true;
                    manager->UE_AdStarted.Invoke(type, placement);
                }
            },
            from);
        Hop([this, sdk] { show(sdk); }, from);
    }

    void Closed(VORA_SDKs sdk, std::source_location from) const {
        Hop(
            [this, sdk] {
                openShow.reset();
                Close(sdk);
            },
            from);
    }

    // The close steps: closed event, the type's own step, then a refill or a reload.
    void Close(VORA_SDKs sdk) const {
        VORA_Manager* manager = Manager();
        if (manager) {
            manager->UE_AdClosed.Invoke(type);
        }
        // The closed event's handlers may have destroyed the manager.
        if ((manager = Manager())) {
            afterClosedEvent(*manager);
        }
        if (AdPriorityManager::IsBufferEmpty(type, true) && !isReady()) {
            retryAttempt = 0;
            const AdData* record = Record();
            if (record && record->*cooldown > 0.0f && (manager = Manager())) {
                (manager->*reload)(record->*cooldown);
            }
        } else {
            load(sdk);
        }
    }

    void Loaded(AdInfoPtr adInfo, std::source_location from) const {
        Hop(
            [this, adInfo = std::move(adInfo)] {
                if (AdData* record = Record()) {
                    record->AdsMissCounter = 0;
                    AdDataManager::SaveData();
                }
                if (VORA_Manager* manager = Manager()) {
                    manager->UE_AdLoaded.Invoke(type);
                }
                if (adInfo) {
                    AdPriorityManager::Register_Revenue_OnLoad(adInfo->SDK(), adInfo->GetAdRevenue(), type,
                                                               adInfo->GetAdNetwork());
                }
                addToBuffer(adInfo);
            },
            from);
    }

    void Failed(bool loadFail, std::source_location from) const {
        Hop(
            [this, loadFail] {
                if (loadFail) {
                    addToBuffer(nullptr);
                } else {
                    // The ad left its buffer at the show and no close will follow.
                    EndFailedShow(type);
                }
            },
            from);
    }

    void AddToBuffer(AdInfoPtr adInfo, std::source_location from) const {
        Hop(
            [this, adInfo = std::move(adInfo)] {
                AdPriorityManager::Add(type, adInfo);
                if (AdPriorityManager::IsBufferFull(type, false)) {
                    loadRequestCompleted();
                }
            },
            from);
    }

    void LoadRequestCompleted(std::source_location from) const {
        Hop(
            [this] {
                AdPriorityManager::IsBufferEmpty(type, true);
                if (isReady()) {
                    retryAttempt = 0;
                    request = VORA_RequestStatus::FINISHED;
                    if (VORA_Manager* manager = Manager()) {
                        manager->CheckAdLoadedStatus(type);
                    }
                    return;
                }
                retryAttempt += 1;
                // An ad its SDK no longer holds would keep the buffer from being empty, and the reload
                // takes only an empty buffer.
                AdPriorityManager::RemoveUnReadyAd(type);
                if (VORA_Manager* manager = Manager()) {
                    (manager->*reload)(RetryDelay(retryAttempt));
                }
            },
            from);
    }

    void Paid(AdInfoPtr adInfo, VORA_Type told, std::source_location from) const {
        Hop(
            [this, adInfo = std::move(adInfo), told] {
                const double revenue = adInfo ? adInfo->GetAdRevenue() : 0.0;
                if (adInfo) {
                    AdPriorityManager::Register_Rev_OnShowed(adInfo->SDK(), revenue, type,
                                                             adInfo->GetAdNetwork());
                }
                if (AdData* record = Record()) {
                    record->AdsMissCounter = 0;
                    record->*payingCount += 1;
                    AddLifetimeValue(*record, revenue);
                    AdDataManager::SaveData();
                }
                if (VORA_Manager* manager = Manager()) {
                    manager->UE_AdPaid.Invoke(adInfo, told);
                }
            },
            from);
    }
};

const VORA_Listeners::Kind& VORA_Listeners::Interstitial() {
    static const Kind kind{
        VORA_Type::INTERSTITIAL,
        listening_interstitial,
        {
            Joins<H::InterstitialLoadedTriggered, &InterstitialLoaded>(),
            Joins<H::InterstitialFailedTriggered, &InterstitialFailed>(),
            Joins<H::InterstitialClosedTriggered, &InterstitialClosed>(),
            Joins<H::InterstitialPaidTriggered, &InterstitialPaid>(),
            Joins<H::InterstitialShowedTriggered, &InterstitialShowed>(),
            Joins<H::InterstitialStartTriggered, &InterstitialStarted>(),
            Joins<H::AddInterstitialToBufferTriggered, &AddInterstitialToBuffer>(),
            Joins<H::InterstitialsLoadRequestCompletedTriggered, &InterstitialLoadRequestCompleted>(),
        },
        retryAttempt_Interstitial,
        openShow_Interstitial,
        Status::Request_Load_Interstitial,
        &AdPriorityManager::IsInterstitialReady,
        &VORA_Loader::LoadInterstitial,
        &VORA_Shower::ShowInterstitial,
        &VORA_Manager::Reload_Interstitial,
        &AdData::InterstitialCooldown,
        &AdData::PayingInterstitialCount,
        &H::TriggerAddInterstitialToBuffer,
        &H::TriggerInterstitialLoadRequestCompleted,
        [](const std::string&) {
            Logs::Warning("can't show interstitial: an ad is already showing", "VORA_Listeners");
        },
        nullptr,
        [](VORA_Manager& manager) { manager.IsShowingAnAd = false; },
    };
    return kind;
}

const VORA_Listeners::Kind& VORA_Listeners::Rewarded() {
    static const Kind kind{
        VORA_Type::REWARDED_VIDEO,
        listening_rewardedVideo,
        {
            Joins<H::RewardedVideoLoadedTriggered, &RewardedVideoLoaded>(),
            Joins<H::RewardedVideoFailedTriggered, &RewardedVideoFailed>(),
            Joins<H::RewardedVideoShowTriggered, &RewardedVideoShow>(),
            Joins<H::RewardedVideoRewardTriggered, &RewardedVideoReward>(),
            Joins<H::RewardedVideoPaidTriggered, &RewardedVideoPaid>(),
            Joins<H::RewardedVideoClosedTriggered, &RewardedVideoClosed>(),
            Joins<H::RewardedVideoStartedTriggered, &RewardedVideoStarted>(),
            Joins<H::AddRewardedVideoToBufferTriggered, &AddRewardedVideoToBuffer>(),
            Joins<H::RewardedVideosLoadRequestCompletedTriggered, &RewardedVideoLoadRequestCompleted>(),
        },
        retryAttempt_RewardedVideo,
        openShow_RewardedVideo,
        Status::Request_Load_RewardedVideo,
        &AdPriorityManager::IsRewardedVideoReady,
        &VORA_Loader::LoadRewardedVideo,
        &VORA_Shower::ShowRewardedVideo,
        &VORA_Manager::Reload_RewardedVideo,
        &AdData::RewardedVideoCooldown,
        &AdData::PayingRewardedVideoCount,
        &H::TriggerAddRewardedVideoToBuffer,
        &H::TriggerRewardedVideoLoadRequestCompleted,
        // The requester is answered, as every rewarded refusal is.
        [](const std::string& placement) {
            if (VORA_Manager* manager = Manager()) {
                manager->UE_RewardedVideoNotAvailable.Invoke(placement);
            }
        },
        // Set before anything is queued, so that a reward of this video reads this video's placement.
        [](const std::string& placement) {
            if (VORA_Manager* manager = Manager()) {
                manager->Placement_RewardedVideo = placement;
                manager->completedWatch_RV = false;
            }
        },
        // The skip check, which leaves the showing state to its own end.
        [](VORA_Manager& manager) { manager.CheckIfVideoWasSkipped(); },
    };
    return kind;
}

// ---- Register and unregister ----

void VORA_Listeners::Register_Listeners_Init() {
    // The flag is tested inside the queued body, not before it, so a register and an unregister
    // called one after the other are judged in the order they run.
    Hop([] {
        if (listening_SdkInit) {
            return;
        }
        // The hub calls a handler once for each subscription; without this flag a second
        // registration would have every event handled twice.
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
        // A flag of its own, because this group can also be registered without the other banner
        // handlers.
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
        // Queues a further body that checks its own flag, so a destroyer handler already
        // registered is not added twice.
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
        // The destroy handler goes with the banner: after VORA_AdDestroyer has removed it, further
        // destroy events reach nobody here until the next registration.
        Unregister_Listeners_DestroyerBanner();
        H::BannerLoadedTriggered.Unsubscribe(H::onBannerLoaded::Static<&OnBannerLoaded>());
        H::BannerShowTriggered.Unsubscribe(H::onBannerShow::Static<&OnBannerShowed>());
        H::BannerFailedTriggered.Unsubscribe(H::onBannerFailed::Static<&BannerFailed>());
        H::BannerHideTriggered.Unsubscribe(H::onBannerHide::Static<&BannerHide>());
        H::BannerPaidTriggered.Unsubscribe(H::onBannerPaid::Static<&BannerPaid>());
    });
}

void VORA_Listeners::Register_Listeners_Interstitial() {
    Interstitial().Register(std::source_location::current());
}

void VORA_Listeners::Unregister_Listeners_Interstitial() {
    Interstitial().Unregister(std::source_location::current());
}

void VORA_Listeners::Register_Listeners_RewardedVideo() {
    Rewarded().Register(std::source_location::current());
}

void VORA_Listeners::Unregister_Listeners_RewardedVideo() {
    Rewarded().Unregister(std::source_location::current());
}

// ---- Initialisation ----

void VORA_Listeners::SdkInitialized(VORA_SDKs) {
    Hop([] {
        VORA_SDKsInitialize::numberOfSDKsInitialized += 1;
        // With two SDKs the first report gives 1, which is not 2, so Init moves the chain on; the
        // second gives 2 and the mediation is initialised. The test for more than 0 keeps an empty
        // list from counting as complete.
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
        // Set before the manager's event, so that its handlers already see Status::Initialized()
        // as true.
        Status::Request_Init_VORA = VORA_RequestStatus::FINISHED;
        // The count is complete; a later SDK report must not call Init again.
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
        // Destroy_Banner asks for this state before it touches a MAX banner.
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
        // Cleared even without a manager, so the first-load event belongs to the first banner
        // alone and is not raised later for another one.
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
            // A null adInfo counts as revenue 0, yet the miss counter is still cleared and the
            // data saved.
            AddLifetimeValue(*record, adInfo ? adInfo->GetAdRevenue() : 0.0);
            AdDataManager::SaveData();
        }
        if (VORA_Manager* manager = Manager()) {
            // Raised after the save, so handlers find the new lifetime value already added;
            // without an ad record the event is still raised.
            manager->UE_AdPaid.Invoke(adInfo, type);
        }
    });
}

// ---- Shows ----

void VORA_Listeners::InterstitialStarted(const std::string& placement, VORA_SDKs sdk) {
    Interstitial().Started(placement, sdk, std::source_location::current());
}

void VORA_Listeners::RewardedVideoStarted(const std::string& placement, VORA_SDKs sdk) {
    Rewarded().Started(placement, sdk, std::source_location::current());
}

void VORA_Listeners::InterstitialShowed() {
    Hop([] {});
}

void VORA_Listeners::RewardedVideoShow() {
    Hop([] {});
}

void VORA_Listeners::EndFailedShow(VORA_Type type) {
    const Kind& kind = type == VORA_Type::INTERSTITIAL ? Interstitial() : Rewarded();
    if (!kind.openShow) {
        return;
    }
    kind.Close(*std::exchange(kind.openShow, std::nullopt));
}

void VORA_Listeners::InterstitialClosed(VORA_SDKs sdk) {
    Interstitial().Closed(sdk, std::source_location::current());
}

void VORA_Listeners::RewardedVideoClosed(VORA_SDKs sdk) {
    Rewarded().Closed(sdk, std::source_location::current());
}

void VORA_Listeners::CloseInterstitial(VORA_SDKs sdk) {
    Interstitial().Close(sdk);
}

void VORA_Listeners::CloseRewardedVideo(VORA_SDKs sdk) {
    Rewarded().Close(sdk);
}

void VORA_Listeners::RewardedVideoReward() {
    Hop([] {
        if (VORA_Manager* manager = Manager()) {
            // Set before OnRewardCompleted runs, so code called from there already sees the video
            // as watched.
            manager->completedWatch_RV = true;
            // The placement is the one RewardedVideoStarted stored; none is passed on as empty
            // text.
            manager->OnRewardCompleted(manager->Placement_RewardedVideo.value_or(std::string()));
        }
    });
}

// ---- Loads ----

void VORA_Listeners::InterstitialLoaded(AdInfoPtr adInfo) {
    Interstitial().Loaded(std::move(adInfo), std::source_location::current());
}

void VORA_Listeners::RewardedVideoLoaded(AdInfoPtr adInfo) {
    Rewarded().Loaded(std::move(adInfo), std::source_location::current());
}

void VORA_Listeners::InterstitialFailed(const std::string&, bool loadFail) {
    Interstitial().Failed(loadFail, std::source_location::current());
}

void VORA_Listeners::RewardedVideoFailed(const std::string&, bool loadFail) {
    Rewarded().Failed(loadFail, std::source_location::current());
}

void VORA_Listeners::AddInterstitialToBuffer(AdInfoPtr adInfo) {
    Interstitial().AddToBuffer(std::move(adInfo), std::source_location::current());
}

void VORA_Listeners::AddRewardedVideoToBuffer(AdInfoPtr adInfo) {
    Rewarded().AddToBuffer(std::move(adInfo), std::source_location::current());
}

void VORA_Listeners::InterstitialLoadRequestCompleted() {
    Interstitial().LoadRequestCompleted(std::source_location::current());
}

void VORA_Listeners::RewardedVideoLoadRequestCompleted() {
    Rewarded().LoadRequestCompleted(std::source_location::current());
}

// ---- Paid impressions ----

void VORA_Listeners::InterstitialPaid(AdInfoPtr adInfo, VORA_Type type) {
    Interstitial().Paid(std::move(adInfo), type, std::source_location::current());
}

void VORA_Listeners::RewardedVideoPaid(AdInfoPtr adInfo, VORA_Type type) {
    Rewarded().Paid(std::move(adInfo), type, std::source_location::current());
}

void VORA_Listeners::Reset() {
    // The flags must go back together with the hub's lists. If the lists kept their handlers, the
    // next registration would add each a second time.
    listening_SdkInit = false;
    listening_destroyer_banner = false;
    listening_banner = false;
    listening_interstitial = false;
    listening_rewardedVideo = false;
    retryAttempt_Interstitial = 0;
    retryAttempt_RewardedVideo = 0;
    // True is the start value here: the next banner load counts as the first again.
    firstLoad_banner = true;
    openShow_Interstitial.reset();
    openShow_RewardedVideo.reset();
    // Left true, it would refuse every later show, since apart from this only a queued start body
    // clears it.
    startQueued_ = false;
}

}  // namespace vora
