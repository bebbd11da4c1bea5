#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "mediation/VORA_AdInfo.h"
#include "mediation/VORA_Enums.h"
#include "platform/core/ResetRegistry.h"
#include "platform/core/ThreadSafeHandlerList.h"

namespace vora {

// A hub handler: a function and an optional target, equal when both are. Member() and Static() make
// one from a member or free function without writing the trampoline by hand.
template <typename... Args>
struct HubHandler {
    using Function = void (*)(void* target, Args...);
    // Raise calls this without a null check, so a handler needs a function before it is
    // subscribed.
    Function function = nullptr;
    // Not owned. It must outlive its subscription and any raise still walking an older list that
    // holds it.
    void* target = nullptr;

    template <auto Method, typename T>
    static HubHandler Member(T* target) {
        // A lambda without captures converts to a plain function pointer; the method is a template
        // argument, so only the object has to travel, as the untyped target.
        return {[](void* t, Args... args) { (static_cast<T*>(t)->*Method)(args...); }, target};
    }
    template <auto Free>
    static HubHandler Static() {
        // Repeating the call with the same function gives an equal handler, which is how
        // VORA_Listeners unsubscribes without keeping what it subscribed.
        return {[](void*, Args... args) { Free(args...); }, nullptr};
    }
    friend bool operator==(const HubHandler&, const HubHandler&) = default;
};

class VORA_EventsManager;

// One event's handler list, on the shared thread-safe list. Subscribing appends (an equal handler twice
// is called twice); unsubscribing drops the last equal entry. Any thread may subscribe while another
// raises, and a raise calls exactly the list it read, also the entries unsubscribed while it runs. Only
// the hub raises.
template <typename... Args>
class HubList {
public:
    using Handler = HubHandler<Args...>;

    HubList() = default;
    HubList(const HubList&) = delete;
    HubList& operator=(const HubList&) = delete;

    void Subscribe(Handler handler) {
        (void)list_.SubscribeAs(handler,
                                [handler](Args... args) { handler.function(handler.target, args...); });
    }
    void Unsubscribe(Handler handler) { (void)list_.UnsubscribeAs(handler); }
    std::size_t size() const { return list_.size(); }

private:
    friend class VORA_EventsManager;

    void Raise(Args... args) const { list_.Raise(args...); }
    void Clear() { list_.Clear(); }

    platform::BasicThreadSafeHandlerList<platform::RaisePolicy::SnapshotRaises, Args...> list_;
};

// The mediation's internal event hub: one handler list per ad event, raised synchronously on the raising
// thread. Nothing is caught: a failing handler ends the raise and reaches the raiser.
//
// BannerShowTriggered and BannerHideTriggered can be joined but are never raised; nothing can join
// InterstitialDestroyTriggered, so its raise reaches nobody.
class VORA_EventsManager {
public:
    using onSdkInitialized = HubHandler<VORA_SDKs>;
    using onVORAInitialized = HubHandler<>;
    using onBannerLoaded = HubHandler<const std::string&>;
    using onBannerFailed = HubHandler<const std::string&>;
    using onBannerShow = HubHandler<>;
    using onBannerHide = HubHandler<>;
    using onBannerDestroy = HubHandler<VORA_SDKs>;
    using onBannerPaid = HubHandler<AdInfoPtr, VORA_Type>;
    using onInterstitialStarted = HubHandler<const std::string&, VORA_SDKs>;
    using onInterstitialLoaded = HubHandler<AdInfoPtr>;
    using onInterstitialFailed = HubHandler<const std::string&, bool>;
    using onInterstitialClosed = HubHandler<VORA_SDKs>;
    using onInterstitialPaid = HubHandler<AdInfoPtr, VORA_Type>;
    using onInterstitialShowed = HubHandler<>;
    using onInterstitialDestroy = HubHandler<VORA_SDKs>;
    using onRewardedVideoStarted = HubHandler<const std::string&, VORA_SDKs>;
    using onRewardedVideoLoaded = HubHandler<AdInfoPtr>;
    using onRewardedVideoFailed = HubHandler<const std::string&, bool>;
    using onRewardedVideoShow = HubHandler<>;
    using onRewardedVideoReward = HubHandler<>;
    using onRewardedVideoClose = HubHandler<VORA_SDKs>;
    using onRewardedVideoPaid = HubHandler<AdInfoPtr, VORA_Type>;
    using onAddInterstitialToBuffer = HubHandler<AdInfoPtr>;
    using onAddRewardedVideoToBuffer = HubHandler<AdInfoPtr>;
    using onInterstitialsLoadRequestCompleted = HubHandler<>;
    using onRewardedVideosLoadRequestCompleted = HubHandler<>;

    static inline HubList<VORA_SDKs> SdkInitializedTriggered;
    static inline HubList<> VORAInitializedTriggered;
    static inline HubList<const std::string&> BannerLoadedTriggered;
    static inline HubList<const std::string&> BannerFailedTriggered;
    static inline HubList<> BannerShowTriggered;
    static inline HubList<> BannerHideTriggered;
    static inline HubList<VORA_SDKs> BannerDestroyTriggered;
    static inline HubList<AdInfoPtr, VORA_Type> BannerPaidTriggered;
    static inline HubList<const std::string&, VORA_SDKs> InterstitialStartTriggered;
    static inline HubList<AdInfoPtr> InterstitialLoadedTriggered;
    static inline HubList<const std::string&, bool> InterstitialFailedTriggered;
    static inline HubList<VORA_SDKs> InterstitialClosedTriggered;
    static inline HubList<AdInfoPtr, VORA_Type> InterstitialPaidTriggered;
    static inline HubList<> InterstitialShowedTriggered;
    static inline HubList<const std::string&, VORA_SDKs> RewardedVideoStartedTriggered;
    static inline HubList<AdInfoPtr> RewardedVideoLoadedTriggered;
    static inline HubList<const std::string&, bool> RewardedVideoFailedTriggered;
    static inline HubList<> RewardedVideoShowTriggered;
    static inline HubList<> RewardedVideoRewardTriggered;
    static inline HubList<VORA_SDKs> RewardedVideoClosedTriggered;
    static inline HubList<AdInfoPtr, VORA_Type> RewardedVideoPaidTriggered;
    static inline HubList<AdInfoPtr> AddInterstitialToBufferTriggered;
    static inline HubList<AdInfoPtr> AddRewardedVideoToBufferTriggered;
    static inline HubList<> InterstitialsLoadRequestCompletedTriggered;
    static inline HubList<> RewardedVideosLoadRequestCompletedTriggered;

    static void TriggerSdkInitialized(VORA_SDKs sdk) { SdkInitializedTriggered.Raise(sdk); }
    static void TriggerVORAInitialized() { VORAInitializedTriggered.Raise(); }
    // The text is passed by reference and may be gone after the raise; a handler that defers its
    // work must copy it.
    static void TriggerBannerLoaded(const std::string& network) { BannerLoadedTriggered.Raise(network); }
    static void TriggerBannerFailed(const std::string& error) { BannerFailedTriggered.Raise(error); }
    static void TriggerBannerDestroy(VORA_SDKs sdk) { BannerDestroyTriggered.Raise(sdk); }
    static void TriggerBannerPaid(AdInfoPtr adInfo, VORA_Type type) {
        BannerPaidTriggered.Raise(adInfo, type);
    }
    static void TriggerInterstitialStarted(const std::string& placement, VORA_SDKs sdk) {
        InterstitialStartTriggered.Raise(placement, sdk);
    }
    static void TriggerInterstitialLoaded(AdInfoPtr adInfo) { InterstitialLoadedTriggered.Raise(adInfo); }
    // The flag is true for a failed load and false for a failed show; VORA_Listeners takes
    // different paths for them.
    static void TriggerInterstitialFailed(const std::string& error, bool loadFail) {
        InterstitialFailedTriggered.Raise(error, loadFail);
    }
    static void TriggerInterstitialClosed(VORA_SDKs sdk) { InterstitialClosedTriggered.Raise(sdk); }
    static void TriggerInterstitialPaid(AdInfoPtr adInfo, VORA_Type type) {
        InterstitialPaidTriggered.Raise(adInfo, type);
    }
    static void TriggerInterstitialShowed() { InterstitialShowedTriggered.Raise(); }
    static void TriggerInterstitialDestroy(VORA_SDKs sdk) { InterstitialDestroyTriggered.Raise(sdk); }
    static void TriggeredRewardedVideoStarted(const std::string& placement, VORA_SDKs sdk) {
        RewardedVideoStartedTriggered.Raise(placement, sdk);
    }
    static void TriggerRewardedVideoLoaded(AdInfoPtr adInfo) { RewardedVideoLoadedTriggered.Raise(adInfo); }
    static void TriggerRewardedVideoFailed(const std::string& error, bool loadFail) {
        RewardedVideoFailedTriggered.Raise(error, loadFail);
    }
    static void TriggerRewardedVideoShow() { RewardedVideoShowTriggered.Raise(); }
    static void TriggerRewardedVideoReward() { RewardedVideoRewardTriggered.Raise(); }
    static void TriggerRewardedVideoClose(VORA_SDKs sdk) { RewardedVideoClosedTriggered.Raise(sdk); }
    static void TriggerRewardedVideoPaid(AdInfoPtr adInfo, VORA_Type type) {
        RewardedVideoPaidTriggered.Raise(adInfo, type);
    }
    // A null info stands for a load that failed.
    static void TriggerAddInterstitialToBuffer(AdInfoPtr info) {
        AddInterstitialToBufferTriggered.Raise(info);
    }
    static void TriggerAddRewardedVideoToBuffer(AdInfoPtr info) {
        AddRewardedVideoToBufferTriggered.Raise(info);
    }
    static void TriggerInterstitialLoadRequestCompleted() {
        InterstitialsLoadRequestCompletedTriggered.Raise();
    }
    static void TriggerRewardedVideoLoadRequestCompleted() {
        RewardedVideosLoadRequestCompletedTriggered.Raise();
    }

    // Every list emptied, as a new process has them.
    static void Reset();

    VORA_EventsManager() = delete;

private:
    static inline HubList<VORA_SDKs> InterstitialDestroyTriggered;
    // The constant exists for its initialiser, which registers Reset while the program's statics
    // are set up.
    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("vora::VORA_EventsManager", [] { Reset(); });
};

}  // namespace vora
