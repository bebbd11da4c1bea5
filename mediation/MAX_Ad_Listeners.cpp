/*
 * Subscribes to MAX's banner, interstitial and rewarded events and raises the matching hub events.
 * A MAX event calls a handler built by OnInfo, OnError or OnDisplayError, which queues a body; the
 * dispatcher later runs that body, which may reset or count load attempts, unregister its ad type
 * and call VORA_EventsManager. An ad type's listening flag and token vector change together, and
 * unsubscribing relies on the order of subscription. Interstitial and rewarded handlers are
 * removed after a close, a display failure or the load failure that ends the retries, so the next
 * cycle needs another Register call. Banner handlers stay until Unregister_Listeners_Banner.
 */
#include "mediation/MAX_Ad_Listeners.h"

#include <algorithm>
#include <string>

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
auto OnInfo(Body body) {
    // The body is copied into each queued action, so one subscription can serve many events. The
    // ad info is captured by value because the body runs after the callback has returned.
    return [body](const std::string&, max::AdInfoPtr info) {
        MainThreadDispatcher::Enqueue([body, info] { body(info); });
    };
}

template <typename Body>
auto OnError(Body body) {
    // Copies the message out of the error: the reference belongs to the callback, while the body
    // runs at a later dispatcher pass.
    return [body](const std::string&, const max::ErrorInfo& error) {
        MainThreadDispatcher::Enqueue([body, message = error.Message] { body(message); });
    };
}

template <typename Body>
auto OnDisplayError(Body body) {
    // This event also brings an ad info, which is dropped, so the body takes only the text, as
    // with OnError.
    return [body](const std::string&, const max::ErrorInfo& error, max::AdInfoPtr) {
        MainThreadDispatcher::Enqueue([body, message = error.Message] { body(message); });
    };
}

// For events that raise nothing in the hub. Their subscriptions still fill a token slot, and the
// indexes used when unsubscribing count on it.
constexpr auto kNothing = [](const auto&) {};

}  // namespace

void MAX_Ad_Listeners::Register_Listeners_Banner() {
    // A second call while listening must stop here: it would subscribe every handler twice and
    // overwrite the tokens needed to remove the first set.
    if (listening_banner || Status::bannerSDK != VORA_SDKs::MAX) {
        return;
    }
    listening_banner = true;
    auto& b = Callbacks::Banner();
    // A braced list is evaluated in order, so t[0] is the loaded event's token and t[5] the
    // collapsed one's. Adding or moving an entry means changing the indexes in
    // Unregister_Listeners_Banner as well.
    bannerTokens_ = {
        b.OnAdLoadedEvent.Subscribe(OnInfo([](const max::AdInfoPtr& info) {
            // A record that names no network reads like no record: the event carries a text.
            VORA_EventsManager::TriggerBannerLoaded(
                info && info->NetworkName ? *info->NetworkName : std::string("unknown_network"));
        })),
        b.OnAdLoadFailedEvent.Subscribe(OnError([](const std::string& message) {
            VORA_EventsManager::TriggerBannerFailed("loaded fail -> " + message);
        })),
        b.OnAdClickedEvent.Subscribe(OnInfo(kNothing)),
        b.OnAdRevenuePaidEvent.Subscribe(OnInfo([](const max::AdInfoPtr& info) {
            VORA_EventsManager::TriggerBannerPaid(Wrap(info), VORA_Type::BANNER);
        })),
        b.OnAdExpandedEvent.Subscribe(OnInfo(kNothing)),
        b.OnAdCollapsedEvent.Subscribe(OnInfo(kNothing)),
    };
}

void MAX_Ad_Listeners::Unregister_Listeners_Banner() {
    if (!listening_banner) {
        return;
    }
    listening_banner = false;
    auto& b = Callbacks::Banner();
    // The vector is left empty, so the flag check above is what keeps t[0] to t[5] in range on a
    // repeated call.
    const auto t = std::exchange(bannerTokens_, {});
    b.OnAdLoadedEvent.Unsubscribe(t[0]);
    b.OnAdLoadFailedEvent.Unsubscribe(t[1]);
    b.OnAdClickedEvent.Unsubscribe(t[2]);
    b.OnAdRevenuePaidEvent.Unsubscribe(t[3]);
    b.OnAdExpandedEvent.Unsubscribe(t[4]);
    b.OnAdCollapsedEvent.Unsubscribe(t[5]);
}

void MAX_Ad_Listeners::Register_Listeners_Interstitial() {
    if (listening_interstitial || !Holds(Status::interstitialSDKs, VORA_SDKs::MAX)) {
        return;
    }
    listening_interstitial = true;
    auto& i = Callbacks::Interstitial();
    interstitialTokens_ = {
        i.OnAdLoadedEvent.Subscribe(OnInfo([](const max::AdInfoPtr& info) {
            // A successful load starts the count afresh, so earlier failures do not use up the
            // attempts of a later load.
            retryAttempt_Interstitial = 0;
            VORA_EventsManager::TriggerInterstitialLoaded(Wrap(info));
        })),
        i.OnAdLoadFailedEvent.Subscribe(OnError([](const std::string& message) {
            if (detail::CountLoadFailure(retryAttempt_Interstitial, retriesLimit, VORA_SDKs::MAX,
                                         VORA_Type::INTERSTITIAL)) {
                // Until CountLoadFailure returns true, the handlers stay subscribed and the hub
                // hears nothing of the failure. The flag is true here for a failed load and false
                // for a failed display.
                Unregister_Listeners_Interstitial();
                VORA_EventsManager::TriggerInterstitialFailed("load failed -> " + message, true);
            }
        })),
        i.OnAdDisplayedEvent.Subscribe(
            OnInfo([](const max::AdInfoPtr&) { VORA_EventsManager::TriggerInterstitialShowed(); })),
        i.OnAdClickedEvent.Subscribe(OnInfo(kNothing)),
        i.OnAdHiddenEvent.Subscribe(OnInfo([](const max::AdInfoPtr&) {
            // Unregistering comes before the raise, so that code reacting to the close can
            // register again at once. In the other order its Register call would return at the
            // listening flag, and the handlers would then be removed.
            Unregister_Listeners_Interstitial();
            VORA_EventsManager::TriggerInterstitialClosed(VORA_SDKs::MAX);
        })),
        i.OnAdDisplayFailedEvent.Subscribe(OnDisplayError([](const std::string& message) {
            Unregister_Listeners_Interstitial();
            VORA_EventsManager::TriggerInterstitialFailed("display failed -> " + message, false);
        })),
        i.OnAdRevenuePaidEvent.Subscribe(OnInfo([](const max::AdInfoPtr& info) {
            VORA_EventsManager::TriggerInterstitialPaid(Wrap(info), VORA_Type::INTERSTITIAL);
        })),
    };
}

void MAX_Ad_Listeners::Unregister_Listeners_Interstitial() {
    if (!listening_interstitial) {
        return;
    }
    listening_interstitial = false;
    auto& i = Callbacks::Interstitial();
    const auto t = std::exchange(interstitialTokens_, {});
    i.OnAdLoadedEvent.Unsubscribe(t[0]);
    i.OnAdLoadFailedEvent.Unsubscribe(t[1]);
    i.OnAdDisplayedEvent.Unsubscribe(t[2]);
    i.OnAdClickedEvent.Unsubscribe(t[3]);
    i.OnAdHiddenEvent.Unsubscribe(t[4]);
    i.OnAdDisplayFailedEvent.Unsubscribe(t[5]);
    i.OnAdRevenuePaidEvent.Unsubscribe(t[6]);
}

void MAX_Ad_Listeners::Register_Listeners_RewardedVideo() {
    if (listening_rewardedVideo || !Holds(Status::rewardedVideoSDKs, VORA_SDKs::MAX)) {
        return;
    }
    // The previous video's reward handler gives way to the new one.
    lingeringReward_.DropNow();
    listening_rewardedVideo = true;
    auto& r = Callbacks::Rewarded();
    rewardedTokens_ = {
        r.OnAdLoadedEvent.Subscribe(OnInfo([](const max::AdInfoPtr& info) {
            retryAttempt_RewardedVideo = 0;
            VORA_EventsManager::TriggerRewardedVideoLoaded(Wrap(info));
        })),
        r.OnAdLoadFailedEvent.Subscribe(OnError([](const std::string&) {
            if (detail::CountLoadFailure(retryAttempt_RewardedVideo, retriesLimit, VORA_SDKs::MAX,
                                         VORA_Type::REWARDED_VIDEO)) {
                Unregister_Listeners_RewardedVideo();
                VORA_EventsManager::TriggerRewardedVideoFailed("load failed", true);
            }
        })),
        r.OnAdDisplayedEvent.Subscribe(
            OnInfo([](const max::AdInfoPtr&) { VORA_EventsManager::TriggerRewardedVideoShow(); })),
        r.OnAdClickedEvent.Subscribe(OnInfo(kNothing)),
        r.OnAdRevenuePaidEvent.Subscribe(OnInfo([](const max::AdInfoPtr& info) {
            VORA_EventsManager::TriggerRewardedVideoPaid(Wrap(info), VORA_Type::REWARDED_VIDEO);
        })),
        r.OnAdHiddenEvent.Subscribe(OnInfo([](const max::AdInfoPtr&) {
            // A reward may come just after the close; it still counts while the skip check runs.
            if (listening_rewardedVideo) {
                // The body runs from the queue, so an Unregister may have come first and emptied
                // rewardedTokens_; without the check, UnsubscribeRewarded would index an empty
                // vector. The close is raised in both cases.
                listening_rewardedVideo = false;
                UnsubscribeRewarded(true);
            }
            VORA_EventsManager::TriggerRewardedVideoClose(VORA_SDKs::MAX);
        })),
        r.OnAdDisplayFailedEvent.Subscribe(OnDisplayError([](const std::string& message) {
            Unregister_Listeners_RewardedVideo();
            VORA_EventsManager::TriggerRewardedVideoFailed("show failed -> " + message, false);
        })),
    };
    // Kept apart from rewardedTokens_ because this handler can outlive the others after a close.
    // The reward's contents are not passed on; the hub learns only that one was given.
    rewardToken_ =
        r.OnAdReceivedRewardEvent.Subscribe([](const std::string&, const max::Reward&, max::AdInfoPtr) {
            MainThreadDispatcher::Enqueue([] { VORA_EventsManager::TriggerRewardedVideoReward(); });
        });
}

void MAX_Ad_Listeners::Unregister_Listeners_RewardedVideo() {
    // After a close the flag is already false, so a reward handler still lingering is left to
    // lingeringReward_.
    if (!listening_rewardedVideo) {
        return;
    }
    listening_rewardedVideo = false;
    UnsubscribeRewarded(false);
}

// Needs a filled rewardedTokens_, so both callers test the listening flag first and clear it
// before calling.
void MAX_Ad_Listeners::UnsubscribeRewarded(bool keepReward) {
    auto& r = Callbacks::Rewarded();
    const auto t = std::exchange(rewardedTokens_, {});
    r.OnAdLoadedEvent.Unsubscribe(t[0]);
    r.OnAdLoadFailedEvent.Unsubscribe(t[1]);
    r.OnAdDisplayedEvent.Unsubscribe(t[2]);
    r.OnAdClickedEvent.Unsubscribe(t[3]);
    r.OnAdRevenuePaidEvent.Unsubscribe(t[4]);
    r.OnAdHiddenEvent.Unsubscribe(t[5]);
    r.OnAdDisplayFailedEvent.Unsubscribe(t[6]);
    // The token is copied to a local that the closure captures: a later Register overwrites
    // rewardToken_, and a delayed removal reading the field would then hit the new video's
    // handler.
    const Token reward = std::exchange(rewardToken_, 0);
    if (keepReward) {
        lingeringReward_.Keep(
            [reward] { Callbacks::Rewarded().OnAdReceivedRewardEvent.Unsubscribe(reward); });
    } else {
        r.OnAdReceivedRewardEvent.Unsubscribe(reward);
    }
}

void MAX_Ad_Listeners::Reset() {
    lingeringReward_.Reset();
    // Flags and tokens are cleared together: with the flags false, a later Unregister returns
    // before it indexes the empty vectors.
    listening_banner = listening_interstitial = listening_rewardedVideo = false;
    retryAttempt_Interstitial = retryAttempt_RewardedVideo = 0;
    bannerTokens_.clear();
    interstitialTokens_.clear();
    rewardedTokens_.clear();
    rewardToken_ = 0;
}

}  // namespace vora
