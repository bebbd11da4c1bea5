#include "mediation/LEVELPLAY_Ad_Listeners.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <source_location>
#include <string>
#include <utility>
#include <vector>

#include "mediation/FullScreenRules.h"
#include "mediation/Logs.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_AdInfo.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Loader.h"
#include "mediation/VORA_Manager.h"
#include "platform/log/AsciiText.h"

namespace vora {

namespace {

namespace lp = platform::sdk::levelplay;

bool Holds(const std::optional<std::vector<VORA_SDKs>>& list, VORA_SDKs sdk) {
    // An absent list counts as holding nothing, so registration is refused until the SDK lists are
    // set.
    return list && std::find(list->begin(), list->end(), sdk) != list->end();
}

AdInfoPtr Wrap(lp::LevelPlayAdInfoPtr info) {
    return std::make_shared<AdInfo_LEVELPLAY>(std::move(info));
}

template <typename Body>
auto OnInfo(Body body, std::source_location from = std::source_location::current()) {
    return [body, from](lp::LevelPlayAdInfoPtr info) {
        MainThreadDispatcher::Enqueue([body, info] { body(info); }, from);
    };
}

template <typename Body>
auto OnError(Body body, std::source_location from = std::source_location::current()) {
    return [body, from](const lp::LevelPlayAdError& error) {
        MainThreadDispatcher::Enqueue([body, message = error.errorMessage] { body(message); }, from);
    };
}

template <typename Body>
auto OnDisplayError(Body body, std::source_location from = std::source_location::current()) {
    return [body, from](const lp::LevelPlayAdDisplayInfoError& error) {
        MainThreadDispatcher::Enqueue([body, text = error.ToString()] { body(text); }, from);
    };
}

// Takes any argument, so it fits both the info and the error wrappers. An event without an action
// still gets a token and keeps its place in the list.
constexpr auto kNothing = [](const auto&) {};

void ImpressionBody(const lp::ImpressionDataPtr& record) {
    auto wrapper = std::make_shared<AdInfo_IRONSOURCE_IMPRESSION>(record);
    if (!record || !record->adUnit) {
        Logs::Warning("impression without ad unit", "LEVELPLAY_Ad_Listeners");
        VORA_EventsManager::TriggerRewardedVideoPaid(wrapper, VORA_Type::REWARDED_VIDEO);
        return;
    }
    const std::string adUnit = platform::ascii::Lower(*record->adUnit);
    if (adUnit.find("banner") != std::string::npos) {
        VORA_EventsManager::TriggerBannerPaid(wrapper, VORA_Type::BANNER);
    } else if (adUnit.find("interstitial") != std::string::npos) {
        VORA_EventsManager::TriggerInterstitialPaid(wrapper, VORA_Type::INTERSTITIAL);
    } else {
        VORA_EventsManager::TriggerRewardedVideoPaid(wrapper, VORA_Type::REWARDED_VIDEO);
    }
}

}  // namespace

// Both full-screen registrations call this, and the flag keeps the second call from subscribing
// again, which would report each payment twice. When LEVELPLAY is not listed the flag stays false,
// so a later call can still succeed.
void LEVELPLAY_Ad_Listeners::Register_Listener_Impression() {
    if (listening_impressions || !Holds(Status::VORA_SDKs, VORA_SDKs::LEVELPLAY)) {
        return;
    }
    listening_impressions = true;
    impressionToken_ = lp::LevelPlay::OnImpressionDataReady().Subscribe([](lp::ImpressionDataPtr record) {
        MainThreadDispatcher::Enqueue([record] { ImpressionBody(record); });
    });
}

// One subscription serves all ad types, which is why unregistering a single ad leaves it alone.
void LEVELPLAY_Ad_Listeners::Unregister_Listener_Impression() {
    if (!listening_impressions) {
        return;
    }
    listening_impressions = false;
    lp::LevelPlay::OnImpressionDataReady().Unsubscribe(std::exchange(impressionToken_, 0));
}

template <typename Object>
struct LEVELPLAY_Ad_Listeners::Kind {
    enum class List { Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, Closed, Rewarded };

    const detail::FullScreenHub& hub;
    const std::optional<std::vector<VORA_SDKs>>&
        sdks;                         // the type's SDKs; LevelPlay among them or no listening
    std::shared_ptr<Object>& object;  // the loader's current object of the type
    detail::FailureTexts texts;
    // The object's callback lists the type joins, in the order it joins them and leaves them.
    std::vector<List> lists;
    // A closed object keeps its reward handler until the manager has told the video's outcome.
    bool rewardOutlivesClose;
    bool& listening;
    std::int32_t& retryAttempt;
    FullScreenTokens& tokens;

    // `from` is the public register, which the trace names for every hop of these handlers.
    void Register(std::source_location from) const {
        // Every full-screen register joins the impression feed first, whatever it does next.
        Register_Listener_Impression();
        if (listening || !Holds(sdks, VORA_SDKs::LEVELPLAY)) {
            return;
        }
        listening = true;
        if (!object) {
            return;
        }
        for (const List list : lists) {
            TokenOf(tokens, list) = Join(*object, list, from);
        }
    }
    // Unsubscribes and destroys the current object (clearing the loader's field); with keepReward, a
    // type whose reward outlives the close keeps the reward handler and the object until the manager
    // has told the video's reward or skip.
    void Unregister(bool keepReward) const {
        if (!listening) {
            return;
        }
        listening = false;
        const auto current = std::exchange(object, nullptr);
        FullScreenTokens t = std::exchange(tokens, {});
        if (!current) {
            return;
        }
        for (const List list : lists) {
            Leave(*current, list, TokenOf(t, list));
        }
        auto finish = [current, reward = t.rewarded] {
            if constexpr (requires { current->OnAdRewarded; }) {
                current->OnAdRewarded.Unsubscribe(reward);
            }
            current->DestroyAd();
        };
        // Without a manager nothing would report the video, and nothing would end the object.
        if (keepReward && rewardOutlivesClose && VORA_Manager::Instance.get() != nullptr) {
            closedRewarded_.push_back(std::move(finish));
        } else {
            finish();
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
            case List::DisplayFailed:
                return t.displayFailed;
            case List::Clicked:
                return t.clicked;
            case List::Closed:
                return t.closed;
            case List::Rewarded:
                break;
        }
        return t.rewarded;
    }

    Token Join(Object& o, List list, std::source_location from) const {
        auto onInfo = [from](auto body) { return OnInfo(body, from); };
        auto onError = [from](auto body) { return OnError(body, from); };
        auto onDisplayError = [from](auto body) { return OnDisplayError(body, from); };
        const Kind* k = this;
        switch (list) {
            case List::Loaded:
                return o.OnAdLoaded.Subscribe(onInfo([k](const lp::LevelPlayAdInfoPtr& info) {
                    k->retryAttempt = 0;
                    k->hub.loaded(Wrap(info));
                }));
            case List::LoadFailed:
                return o.OnAdLoadFailed.Subscribe(onError([k](const std::string& message) {
                    if (detail::CountLoadFailure(k->retryAttempt, retriesLimit, VORA_SDKs::LEVELPLAY,
                                                 k->hub.type)) {
                        k->Unregister(false);
                        k->hub.failed(k->texts.load.For(message), true);
                    }
                }));
            case List::Displayed:
                return o.OnAdDisplayed.Subscribe(
                    onInfo([k](const lp::LevelPlayAdInfoPtr&) { k->hub.shown(); }));
            case List::DisplayFailed:
                return o.OnAdDisplayFailed.Subscribe(onDisplayError([k](const std::string& text) {
                    k->Unregister(false);
                    k->hub.failed(k->texts.display.For(text), false);
                }));
            case List::Clicked:
                return o.OnAdClicked.Subscribe(onInfo(kNothing));
            case List::Closed:
                return o.OnAdClosed.Subscribe(onInfo([k](const lp::LevelPlayAdInfoPtr&) {
                    k->Unregister(k->rewardOutlivesClose);
                    k->hub.closed(VORA_SDKs::LEVELPLAY);
                }));
            case List::Rewarded:
                if constexpr (requires { o.OnAdRewarded; }) {
                    return o.OnAdRewarded.Subscribe(
                        [k, from](lp::LevelPlayAdInfoPtr, const lp::LevelPlayReward&) {
                            MainThreadDispatcher::Enqueue([k] { k->hub.reward(); }, from);
                        });
                }
                break;
        }
        return 0;
    }

    // The reward handler is left by the object's end (see Unregister).
    static void Leave(Object& o, List list, Token token) {
        switch (list) {
            case List::Loaded:
                o.OnAdLoaded.Unsubscribe(token);
                break;
            case List::LoadFailed:
                o.OnAdLoadFailed.Unsubscribe(token);
                break;
            case List::Displayed:
                o.OnAdDisplayed.Unsubscribe(token);
                break;
            case List::DisplayFailed:
                o.OnAdDisplayFailed.Unsubscribe(token);
                break;
            case List::Clicked:
                o.OnAdClicked.Unsubscribe(token);
                break;
            case List::Closed:
                o.OnAdClosed.Unsubscribe(token);
                break;
            case List::Rewarded:
                break;
        }
    }
};

const LEVELPLAY_Ad_Listeners::Kind<lp::LevelPlayInterstitialAd>& LEVELPLAY_Ad_Listeners::Interstitial() {
    using L = Kind<lp::LevelPlayInterstitialAd>::List;
    static const Kind<lp::LevelPlayInterstitialAd> kind{
        detail::kInterstitialHub,
        Status::interstitialSDKs,
        VORA_Loader::levelplay_interstitialAd,
        {{"load failed", true}, {"display failed", true}},
        {L::Loaded, L::LoadFailed, L::Displayed, L::DisplayFailed, L::Clicked, L::Closed},
        false,
        listening_interstitial,
        retryAttempt_Interstitial,
        interstitialTokens_,
    };
    return kind;
}

const LEVELPLAY_Ad_Listeners::Kind<lp::LevelPlayRewardedAd>& LEVELPLAY_Ad_Listeners::Rewarded() {
    using L = Kind<lp::LevelPlayRewardedAd>::List;
    static const Kind<lp::LevelPlayRewardedAd> kind{
        detail::kRewardedVideoHub,
        Status::rewardedVideoSDKs,
        VORA_Loader::levelplay_rewardedAd,
        {{"load failed", false}, {"show failed", false}},
        {L::Loaded, L::Displayed, L::DisplayFailed, L::Closed, L::LoadFailed, L::Rewarded},
        true,
        listening_rewardedVideo,
        retryAttempt_RewardedVideo,
        rewardedTokens_,
    };
    return kind;
}

void LEVELPLAY_Ad_Listeners::Register_Listeners_Banner() {
    if (listening_banner || Status::bannerSDK != VORA_SDKs::LEVELPLAY) {
        return;
    }
    listening_banner = true;
    bannerObject_ = VORA_Loader::levelplay_bannerAd;
    if (!bannerObject_) {
        return;
    }
    auto& b = *bannerObject_;
    auto& t = bannerTokens_;
    t.loaded = b.OnAdLoaded.Subscribe(OnInfo([](const lp::LevelPlayAdInfoPtr& info) {
        VORA_EventsManager::TriggerBannerLoaded(info && info->adNetwork ? *info->adNetwork
                                                                        : std::string("unknown_network"));
    }));
    t.loadFailed = b.OnAdLoadFailed.Subscribe(OnError([](const std::string& message) {
        VORA_EventsManager::TriggerBannerFailed("loaded fail -> " + message);
    }));
    t.displayed = b.OnAdDisplayed.Subscribe(OnInfo(kNothing));
    t.displayFailed = b.OnAdDisplayFailed.Subscribe(OnDisplayError(kNothing));
    t.clicked = b.OnAdClicked.Subscribe(OnInfo(kNothing));
    t.collapsed = b.OnAdCollapsed.Subscribe(OnInfo(kNothing));
    t.leftApplication = b.OnAdLeftApplication.Subscribe(OnInfo(kNothing));
    t.expanded = b.OnAdExpanded.Subscribe(OnInfo(kNothing));
}

void LEVELPLAY_Ad_Listeners::Unregister_Listeners_Banner() {
    if (!listening_banner) {
        return;
    }
    listening_banner = false;
    const auto object = std::exchange(bannerObject_, nullptr);
    const BannerTokens t = std::exchange(bannerTokens_, {});
    if (!object) {
        return;
    }
    object->OnAdLoaded.Unsubscribe(t.loaded);
    object->OnAdLoadFailed.Unsubscribe(t.loadFailed);
    object->OnAdDisplayed.Unsubscribe(t.displayed);
    object->OnAdDisplayFailed.Unsubscribe(t.displayFailed);
    object->OnAdClicked.Unsubscribe(t.clicked);
    object->OnAdCollapsed.Unsubscribe(t.collapsed);
    object->OnAdLeftApplication.Unsubscribe(t.leftApplication);
    object->OnAdExpanded.Unsubscribe(t.expanded);
}

void LEVELPLAY_Ad_Listeners::Register_Listeners_Interstitial() {
    Interstitial().Register(std::source_location::current());
}

void LEVELPLAY_Ad_Listeners::Unregister_Listeners_Interstitial() {
    Interstitial().Unregister(false);
}

void LEVELPLAY_Ad_Listeners::Register_Listeners_RewardedVideo() {
    Rewarded().Register(std::source_location::current());
}

void LEVELPLAY_Ad_Listeners::Unregister_Listeners_RewardedVideo() {
    Rewarded().Unregister(false);
}

void LEVELPLAY_Ad_Listeners::RewardedVideoSettled() {
    for (auto& finish : std::exchange(closedRewarded_, {})) {
        finish();
    }
}

void LEVELPLAY_Ad_Listeners::Reset() {
    closedRewarded_.clear();
    listening_impressions = listening_banner = listening_interstitial = listening_rewardedVideo = false;
    retryAttempt_Interstitial = retryAttempt_RewardedVideo = 0;
    impressionToken_ = 0;
    bannerObject_.reset();
    bannerTokens_ = {};
    interstitialTokens_ = {};
    rewardedTokens_ = {};
}

}  // namespace vora
