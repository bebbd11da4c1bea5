#include "mediation/MAX_Ad_Listeners.h"

#include <algorithm>
#include <optional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "mediation/FullScreenRules.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_AdInfo.h"
#include "mediation/VORA_EventsManager.h"
#include "platform/sdk/max/MaxSdk.h"

namespace vora {

namespace {

namespace max = platform::sdk::max;
using Callbacks = max::MaxSdkCallbacks;

// An unset list holds nothing; it is tested before it is dereferenced.
bool Holds(const std::optional<std::vector<VORA_SDKs>>& list, VORA_SDKs sdk) {
    return list && std::find(list->begin(), list->end(), sdk) != list->end();
}

AdInfoPtr Wrap(max::AdInfoPtr info) {
    return std::make_shared<AdInfo_MAX>(std::move(info));
}

// A callback of any thread becomes one queued body that gets the callback's ad info.
template <typename Body>
auto OnInfo(Body body, std::source_location from = std::source_location::current()) {
    return [body, from](const std::string&, max::AdInfoPtr info) {
        MainThreadDispatcher::Enqueue([body, info] { body(info); }, from);
    };
}

template <typename Body>
auto OnError(Body body, std::source_location from = std::source_location::current()) {
    return [body, from](const std::string&, const max::ErrorInfo& error) {
        MainThreadDispatcher::Enqueue([body, message = error.Message] { body(message); }, from);
    };
}

template <typename Body>
auto OnDisplayError(Body body, std::source_location from = std::source_location::current()) {
    return [body, from](const std::string&, const max::ErrorInfo& error, max::AdInfoPtr) {
        MainThreadDispatcher::Enqueue([body, message = error.Message] { body(message); }, from);
    };
}

// For events that raise nothing in the hub. Their subscriptions still fill a token slot, and the
// indexes used when unsubscribing count on it.
constexpr auto kNothing = [](const auto&) {};

}  // namespace

template <typename Events>
struct MAX_Ad_Listeners::Kind {
    enum class List { Loaded, LoadFailed, Displayed, Clicked, RevenuePaid, Hidden, DisplayFailed, Reward };

    const detail::FullScreenHub& hub;
    const std::optional<std::vector<VORA_SDKs>>& sdks;  // the type's SDKs; MAX among them or no listening
    Events& (*events)();
    detail::FailureTexts texts;
    // The callback lists the type joins, in the order it joins them and leaves them.
    std::vector<List> lists;
    // The reward handler outlives the close for the skip check's time, and gives way to the next
    // register's.
    bool rewardOutlivesClose;
    bool& listening;
    std::int32_t& retryAttempt;
    FullScreenTokens& tokens;

    // `from` is the public register, which the trace names for every hop of these handlers.
    void Register(std::source_location from) const {
        if (listening || !Holds(sdks, VORA_SDKs::MAX)) {
            return;
        }
        if (rewardOutlivesClose) {
            lingeringReward_.DropNow();
        }
        listening = true;
        for (const List list : lists) {
            TokenOf(tokens, list) = Join(list, from);
        }
    }
    void Unregister(bool keepReward) const {
        if (!listening) {
            return;
        }
        listening = false;
        Events& e = events();
        for (const List list : lists) {
            const Token token = std::exchange(TokenOf(tokens, list), 0);
            if (list != List::Reward) {
                Leave(e, list, token);
            } else if constexpr (requires { e.OnAdReceivedRewardEvent; }) {
                if (keepReward) {
                    auto* of = &e;
                    lingeringReward_.Keep([of, token] { of->OnAdReceivedRewardEvent.Unsubscribe(token); });
                } else {
                    e.OnAdReceivedRewardEvent.Unsubscribe(token);
                }
            }
        }
    }

    static Token& TokenOf(FullScreenTokens& t, List list) {
        switch (list) {
            case List::Loaded:
                return t.loaded;
            case List::LoadFailed:
                return t.loadFailed;
            case List::Displayed:
                return t.displayed;
            case List::Clicked:
                return t.clicked;
            case List::RevenuePaid:
                return t.revenuePaid;
            case List::Hidden:
                return t.hidden;
            case List::DisplayFailed:
                return t.displayFailed;
            case List::Reward:
                break;
        }
        return t.reward;
    }

    Token Join(List list, std::source_location from) const {
        auto onInfo = [from](auto body) { return OnInfo(body, from); };
        auto onError = [from](auto body) { return OnError(body, from); };
        auto onDisplayError = [from](auto body) { return OnDisplayError(body, from); };
        Events& e = events();
        const Kind* k = this;
        switch (list) {
            case List::Loaded:
                return e.OnAdLoadedEvent.Subscribe(onInfo([k](const max::AdInfoPtr& info) {
                    k->retryAttempt = 0;
                    k->hub.loaded(Wrap(info));
                }));
            case List::LoadFailed:
                return e.OnAdLoadFailedEvent.Subscribe(onError([k](const std::string& message) {
                    if (detail::CountLoadFailure(k->retryAttempt, retriesLimit, VORA_SDKs::MAX,
                                                 k->hub.type)) {
                        k->Unregister(false);
                        k->hub.failed(k->texts.load.For(message), true);
                    }
                }));
            case List::Displayed:
                return e.OnAdDisplayedEvent.Subscribe(onInfo([k](const max::AdInfoPtr&) { k->hub.shown(); }));
            case List::Clicked:
                return e.OnAdClickedEvent.Subscribe(onInfo(kNothing));
            case List::RevenuePaid:
                return e.OnAdRevenuePaidEvent.Subscribe(
                    onInfo([k](const max::AdInfoPtr& info) { k->hub.paid(Wrap(info), k->hub.type); }));
            case List::Hidden:
                return e.OnAdHiddenEvent.Subscribe(onInfo([k](const max::AdInfoPtr&) {
                    // A reward may come just after the close; it still counts while the skip check runs.
                    k->Unregister(k->rewardOutlivesClose);
                    k->hub.closed(VORA_SDKs::MAX);
                }));
            case List::DisplayFailed:
                return e.OnAdDisplayFailedEvent.Subscribe(onDisplayError([k](const std::string& message) {
                    k->Unregister(false);
                    k->hub.failed(k->texts.display.For(message), false);
                }));
            case List::Reward:
                if constexpr (requires { e.OnAdReceivedRewardEvent; }) {
                    return e.OnAdReceivedRewardEvent.Subscribe(
                        [k, from](const std::string&, const max::Reward&, max::AdInfoPtr) {
                            MainThreadDispatcher::Enqueue([k] { k->hub.reward(); }, from);
                        });
                }
                break;
        }
        return 0;
    }

    static void Leave(Events& e, List list, Token token) {
        switch (list) {
            case List::Loaded:
                e.OnAdLoadedEvent.Unsubscribe(token);
                break;
            case List::LoadFailed:
                e.OnAdLoadFailedEvent.Unsubscribe(token);
                break;
            case List::Displayed:
                e.OnAdDisplayedEvent.Unsubscribe(token);
                break;
            case List::Clicked:
                e.OnAdClickedEvent.Unsubscribe(token);
                break;
            case List::RevenuePaid:
                e.OnAdRevenuePaidEvent.Unsubscribe(token);
                break;
            case List::Hidden:
                e.OnAdHiddenEvent.Unsubscribe(token);
                break;
            case List::DisplayFailed:
                e.OnAdDisplayFailedEvent.Unsubscribe(token);
                break;
            case List::Reward:
                break;
        }
    }
};

const MAX_Ad_Listeners::Kind<Callbacks::InterstitialEvents>& MAX_Ad_Listeners::Interstitial() {
    using L = Kind<Callbacks::InterstitialEvents>::List;
    static const Kind<Callbacks::InterstitialEvents> kind{
        detail::kInterstitialHub,
        Status::interstitialSDKs,
        &Callbacks::Interstitial,
        {{"load failed", true}, {"display failed", true}},
        {L::Loaded, L::LoadFailed, L::Displayed, L::Clicked, L::Hidden, L::DisplayFailed, L::RevenuePaid},
        false,
        listening_interstitial,
        retryAttempt_Interstitial,
        interstitialTokens_,
    };
    return kind;
}

const MAX_Ad_Listeners::Kind<Callbacks::RewardedEvents>& MAX_Ad_Listeners::Rewarded() {
    using L = Kind<Callbacks::RewardedEvents>::List;
    static const Kind<Callbacks::RewardedEvents> kind{
        detail::kRewardedVideoHub,
        Status::rewardedVideoSDKs,
        &Callbacks::Rewarded,
        {{"load failed", false}, {"show failed", true}},
        {L::Loaded, L::LoadFailed, L::Displayed, L::Clicked, L::RevenuePaid, L::Hidden, L::DisplayFailed,
         L::Reward},
        true,
        listening_rewardedVideo,
        retryAttempt_RewardedVideo,
        rewardedTokens_,
    };
    return kind;
}

void MAX_Ad_Listeners::Register_Listeners_Banner() {
    if (listening_banner || Status::bannerSDK != VORA_SDKs::MAX) {
        return;
    }
    listening_banner = true;
    auto& b = Callbacks::Banner();
    auto& t = bannerTokens_;
    t.loaded = b.OnAdLoadedEvent.Subscribe(OnInfo([](const max::AdInfoPtr& info) {
        // A record that names no network reads like no record: the event carries a text.
        VORA_EventsManager::TriggerBannerLoaded(info && info->NetworkName ? *info->NetworkName
                                                                          : std::string("unknown_network"));
    }));
    t.loadFailed = b.OnAdLoadFailedEvent.Subscribe(OnError([](const std::string& message) {
        VORA_EventsManager::TriggerBannerFailed("loaded fail -> " + message);
    }));
    t.clicked = b.OnAdClickedEvent.Subscribe(OnInfo(kNothing));
    t.revenuePaid = b.OnAdRevenuePaidEvent.Subscribe(OnInfo([](const max::AdInfoPtr& info) {
        VORA_EventsManager::TriggerBannerPaid(Wrap(info), VORA_Type::BANNER);
    }));
    t.expanded = b.OnAdExpandedEvent.Subscribe(OnInfo(kNothing));
    t.collapsed = b.OnAdCollapsedEvent.Subscribe(OnInfo(kNothing));
}

void MAX_Ad_Listeners::Unregister_Listeners_Banner() {
    if (!listening_banner) {
        return;
    }
    listening_banner = false;
    auto& b = Callbacks::Banner();
    const BannerTokens t = std::exchange(bannerTokens_, {});
    b.OnAdLoadedEvent.Unsubscribe(t.loaded);
    b.OnAdLoadFailedEvent.Unsubscribe(t.loadFailed);
    b.OnAdClickedEvent.Unsubscribe(t.clicked);
    b.OnAdRevenuePaidEvent.Unsubscribe(t.revenuePaid);
    b.OnAdExpandedEvent.Unsubscribe(t.expanded);
    b.OnAdCollapsedEvent.Unsubscribe(t.collapsed);
}

void MAX_Ad_Listeners::Register_Listeners_Interstitial() {
    Interstitial().Register(std::source_location::current());
}

void MAX_Ad_Listeners::Unregister_Listeners_Interstitial() {
    Interstitial().Unregister(false);
}

void MAX_Ad_Listeners::Register_Listeners_RewardedVideo() {
    Rewarded().Register(std::source_location::current());
}

void MAX_Ad_Listeners::Unregister_Listeners_RewardedVideo() {
    Rewarded().Unregister(false);
}

void MAX_Ad_Listeners::Reset() {
    lingeringReward_.Reset();
    listening_banner = listening_interstitial = listening_rewardedVideo = false;
    retryAttempt_Interstitial = retryAttempt_RewardedVideo = 0;
    bannerTokens_ = {};
    interstitialTokens_ = {};
    rewardedTokens_ = {};
}

}  // namespace vora
