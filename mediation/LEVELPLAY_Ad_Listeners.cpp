#include "mediation/LEVELPLAY_Ad_Listeners.h"

#include <algorithm>
#include <cctype>
#include <string>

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
    return list && std::find(list->begin(), list->end(), sdk) != list->end();
}

AdInfoPtr Wrap(lp::LevelPlayAdInfoPtr info) {
    return std::make_shared<AdInfo_LEVELPLAY>(std::move(info));
}

template <typename Body>
auto OnInfo(Body body) {
    return
        [body](lp::LevelPlayAdInfoPtr info) { MainThreadDispatcher::Enqueue([body, info] { body(info); }); };
}

template <typename Body>
auto OnError(Body body) {
    return [body](const lp::LevelPlayAdError& error) {
        MainThreadDispatcher::Enqueue([body, message = error.errorMessage] { body(message); });
    };
}

template <typename Body>
auto OnDisplayError(Body body) {
    return [body](const lp::LevelPlayAdDisplayInfoError& error) {
        MainThreadDispatcher::Enqueue([body, text = error.ToString()] { body(text); });
    };
}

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

void LEVELPLAY_Ad_Listeners::Register_Listener_Impression() {
    if (listening_impressions || !Holds(Status::VORA_SDKs, VORA_SDKs::LEVELPLAY)) {
        return;
    }
    listening_impressions = true;
    impressionToken_ = lp::LevelPlay::OnImpressionDataReady().Subscribe([](lp::ImpressionDataPtr record) {
        MainThreadDispatcher::Enqueue([record] { ImpressionBody(record); });
    });
}

void LEVELPLAY_Ad_Listeners::Unregister_Listener_Impression() {
    if (!listening_impressions) {
        return;
    }
    listening_impressions = false;
    lp::LevelPlay::OnImpressionDataReady().Unsubscribe(std::exchange(impressionToken_, 0));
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
    bannerTokens_ = {
        b.OnAdLoaded.Subscribe(OnInfo([](const lp::LevelPlayAdInfoPtr& info) {
            VORA_EventsManager::TriggerBannerLoaded(info && info->adNetwork ? *info->adNetwork
                                                                            : std::string("unknown_network"));
        })),
        b.OnAdLoadFailed.Subscribe(OnError([](const std::string& message) {
            VORA_EventsManager::TriggerBannerFailed("loaded fail -> " + message);
        })),
        b.OnAdDisplayed.Subscribe(OnInfo(kNothing)),
        b.OnAdDisplayFailed.Subscribe(OnDisplayError(kNothing)),
        b.OnAdClicked.Subscribe(OnInfo(kNothing)),
        b.OnAdCollapsed.Subscribe(OnInfo(kNothing)),
        b.OnAdLeftApplication.Subscribe(OnInfo(kNothing)),
        b.OnAdExpanded.Subscribe(OnInfo(kNothing)),
    };
}

void LEVELPLAY_Ad_Listeners::Unregister_Listeners_Banner() {
    if (!listening_banner) {
        return;
    }
    listening_banner = false;
    const auto object = std::exchange(bannerObject_, nullptr);
    const auto t = std::exchange(bannerTokens_, {});
    if (!object || t.empty()) {
        return;
    }
    object->OnAdLoaded.Unsubscribe(t[0]);
    object->OnAdLoadFailed.Unsubscribe(t[1]);
    object->OnAdDisplayed.Unsubscribe(t[2]);
    object->OnAdDisplayFailed.Unsubscribe(t[3]);
    object->OnAdClicked.Unsubscribe(t[4]);
    object->OnAdCollapsed.Unsubscribe(t[5]);
    object->OnAdLeftApplication.Unsubscribe(t[6]);
    object->OnAdExpanded.Unsubscribe(t[7]);
}

void LEVELPLAY_Ad_Listeners::Register_Listeners_Interstitial() {
    Register_Listener_Impression();
    if (listening_interstitial || !Holds(Status::interstitialSDKs, VORA_SDKs::LEVELPLAY)) {
        return;
    }
    listening_interstitial = true;
    const auto& object = VORA_Loader::levelplay_interstitialAd;
    if (!object) {
        return;
    }
    interstitialTokens_ = {
        object->OnAdLoaded.Subscribe(OnInfo([](const lp::LevelPlayAdInfoPtr& info) {
            retryAttempt_Interstitial = 0;
            VORA_EventsManager::TriggerInterstitialLoaded(Wrap(info));
        })),
        object->OnAdLoadFailed.Subscribe(OnError([](const std::string& message) {
            if (detail::CountLoadFailure(retryAttempt_Interstitial, retriesLimit, VORA_SDKs::LEVELPLAY,
                                         VORA_Type::INTERSTITIAL)) {
                Unregister_Listeners_Interstitial();
                VORA_EventsManager::TriggerInterstitialFailed("load failed -> " + message, true);
            }
        })),
        object->OnAdDisplayed.Subscribe(
            OnInfo([](const lp::LevelPlayAdInfoPtr&) { VORA_EventsManager::TriggerInterstitialShowed(); })),
        object->OnAdDisplayFailed.Subscribe(OnDisplayError([](const std::string& text) {
            Unregister_Listeners_Interstitial();
            VORA_EventsManager::TriggerInterstitialFailed("display failed -> " + text, false);
        })),
        object->OnAdClicked.Subscribe(OnInfo(kNothing)),
        object->OnAdClosed.Subscribe(OnInfo([](const lp::LevelPlayAdInfoPtr&) {
            Unregister_Listeners_Interstitial();
            VORA_EventsManager::TriggerInterstitialClosed(VORA_SDKs::LEVELPLAY);
        })),
    };
}

void LEVELPLAY_Ad_Listeners::Unregister_Listeners_Interstitial() {
    if (!listening_interstitial) {
        return;
    }
    listening_interstitial = false;
    const auto object = std::exchange(VORA_Loader::levelplay_interstitialAd, nullptr);
    const auto t = std::exchange(interstitialTokens_, {});
    if (!object) {
        return;
    }
    if (!t.empty()) {
        object->OnAdLoaded.Unsubscribe(t[0]);
        object->OnAdLoadFailed.Unsubscribe(t[1]);
        object->OnAdDisplayed.Unsubscribe(t[2]);
        object->OnAdDisplayFailed.Unsubscribe(t[3]);
        object->OnAdClicked.Unsubscribe(t[4]);
        object->OnAdClosed.Unsubscribe(t[5]);
    }
    object->DestroyAd();
}

void LEVELPLAY_Ad_Listeners::Register_Listeners_RewardedVideo() {
    Register_Listener_Impression();
    if (listening_rewardedVideo || !Holds(Status::rewardedVideoSDKs, VORA_SDKs::LEVELPLAY)) {
        return;
    }
    listening_rewardedVideo = true;
    const auto& object = VORA_Loader::levelplay_rewardedAd;
    if (!object) {
        return;
    }
    rewardedTokens_ = {
        object->OnAdLoaded.Subscribe(OnInfo([](const lp::LevelPlayAdInfoPtr& info) {
            retryAttempt_RewardedVideo = 0;
            VORA_EventsManager::TriggerRewardedVideoLoaded(Wrap(info));
        })),
        object->OnAdDisplayed.Subscribe(
            OnInfo([](const lp::LevelPlayAdInfoPtr&) { VORA_EventsManager::TriggerRewardedVideoShow(); })),
        object->OnAdDisplayFailed.Subscribe(OnDisplayError([](const std::string&) {
            Unregister_Listeners_RewardedVideo();
            VORA_EventsManager::TriggerRewardedVideoFailed("show failed", false);
        })),
        object->OnAdClosed.Subscribe(OnInfo([](const lp::LevelPlayAdInfoPtr&) {
            // A reward may come just after the close; the object stays until the manager has told the
            // video's reward or skip.
            if (listening_rewardedVideo) {
                listening_rewardedVideo = false;
                DropRewarded(true);
            }
            VORA_EventsManager::TriggerRewardedVideoClose(VORA_SDKs::LEVELPLAY);
        })),
        object->OnAdLoadFailed.Subscribe(OnError([](const std::string&) {
            if (detail::CountLoadFailure(retryAttempt_RewardedVideo, retriesLimit, VORA_SDKs::LEVELPLAY,
                                         VORA_Type::REWARDED_VIDEO)) {
                Unregister_Listeners_RewardedVideo();
                VORA_EventsManager::TriggerRewardedVideoFailed("load failed", true);
            }
        })),
    };
    rewardToken_ = object->OnAdRewarded.Subscribe([](lp::LevelPlayAdInfoPtr, const lp::LevelPlayReward&) {
        MainThreadDispatcher::Enqueue([] { VORA_EventsManager::TriggerRewardedVideoReward(); });
    });
}

void LEVELPLAY_Ad_Listeners::Unregister_Listeners_RewardedVideo() {
    if (!listening_rewardedVideo) {
        return;
    }
    listening_rewardedVideo = false;
    DropRewarded(false);
}

void LEVELPLAY_Ad_Listeners::DropRewarded(bool keepReward) {
    const auto object = std::exchange(VORA_Loader::levelplay_rewardedAd, nullptr);
    const auto t = std::exchange(rewardedTokens_, {});
    const Token reward = std::exchange(rewardToken_, 0);
    if (!object) {
        return;
    }
    if (!t.empty()) {
        object->OnAdLoaded.Unsubscribe(t[0]);
        object->OnAdDisplayed.Unsubscribe(t[1]);
        object->OnAdDisplayFailed.Unsubscribe(t[2]);
        object->OnAdClosed.Unsubscribe(t[3]);
        object->OnAdLoadFailed.Unsubscribe(t[4]);
    }
    auto finish = [object, reward] {
        object->OnAdRewarded.Unsubscribe(reward);
        object->DestroyAd();
    };
    // Without a manager nothing would report the video, and nothing would end the object.
    if (keepReward && VORA_Manager::Instance.get() != nullptr) {
        closedRewarded_.push_back(std::move(finish));
    } else {
        finish();
    }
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
    bannerTokens_.clear();
    interstitialTokens_.clear();
    rewardedTokens_.clear();
    rewardToken_ = 0;
}

}  // namespace vora
