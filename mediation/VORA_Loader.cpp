#include "mediation/VORA_Loader.h"

#include <string>

#include "mediation/AdPriorityManager.h"
#include "mediation/IDs.h"
#include "mediation/LEVELPLAY_Ad_Listeners.h"
#include "mediation/MAX_Ad_Listeners.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_EventsManager.h"
#include "platform/sdk/max/MaxSdk.h"
#include "platform/storage/Application.h"

namespace vora {

namespace {

using platform::sdk::max::MaxSdk;
namespace lp = platform::sdk::levelplay;

// A load that reaches no SDK would leave its load request waiting for an answer that never comes;
// answering it as given up lets the request complete on the other SDKs' answers.
void AnswerUnserved(VORA_Type type, const std::string& why) {
    MainThreadDispatcher::Enqueue([type, why] {
        if (type == VORA_Type::INTERSTITIAL) {
            VORA_EventsManager::TriggerInterstitialFailed(why, true);
        } else {
            VORA_EventsManager::TriggerRewardedVideoFailed(why, true);
        }
    });
}

// An SDK that already holds a ready ad is not asked again; when that ad is not in the buffer (it was
// dropped there, or the request started over), nothing else would answer for the SDK.
void AnswerReady(VORA_Type type, VORA_SDKs sdk) {
    if (!AdPriorityManager::ContainsAdWithSDK(type, sdk)) {
        AnswerUnserved(type, "load skipped -> " + std::string(ToString(sdk)) + " ad ready but not buffered");
    }
}

template <typename Ad>
void LoadLevelPlay(VORA_Type type, std::shared_ptr<Ad>& field, const std::optional<std::string>& adUnit,
                   void (*registerListeners)()) {
    if (!field) {
        field = std::make_shared<Ad>(adUnit.value_or(std::string()));
    } else if (field->IsAdReady()) {
        AnswerReady(type, VORA_SDKs::LEVELPLAY);
        return;
    }
    registerListeners();
    field->LoadAd();
}

}  // namespace

void VORA_Loader::LoadBanner(const std::string&) {}  // not written yet

void VORA_Loader::LoadInterstitial(VORA_SDKs sdk) {
    MainThreadDispatcher::Enqueue([sdk] { LoadBody(VORA_Type::INTERSTITIAL, sdk); });
}

void VORA_Loader::LoadRewardedVideo(VORA_SDKs sdk) {
    MainThreadDispatcher::Enqueue([sdk] { LoadBody(VORA_Type::REWARDED_VIDEO, sdk); });
}

void VORA_Loader::LoadBody(VORA_Type type, VORA_SDKs sdk) {
    const bool interstitial = type == VORA_Type::INTERSTITIAL;
    if (interstitial) {
        if (platform::Application::isEditor()) {
            return;
        }
        if (!Status::interstitialSDKs || Status::interstitialSDKs->empty()) {
            return;
        }
    }
    switch (sdk) {
        case VORA_SDKs::LEVELPLAY:
            if (interstitial) {
                LoadLevelPlay(type, levelplay_interstitialAd, IDs::InterstitialAdUnit_LEVELPLAY,
                              &LEVELPLAY_Ad_Listeners::Register_Listeners_Interstitial);
            } else {
                LoadLevelPlay(type, levelplay_rewardedAd, IDs::RewardedVideoAdUnit_LEVELPLAY,
                              &LEVELPLAY_Ad_Listeners::Register_Listeners_RewardedVideo);
            }
            return;
        case VORA_SDKs::MAX: {
            const std::string adUnit =
                (interstitial ? IDs::InterstitialAdUnit_MAX : IDs::RewardedVideoAdUnit_MAX)
                    .value_or(std::string());
            const bool ready =
                interstitial ? MaxSdk::IsInterstitialReady(adUnit) : MaxSdk::IsRewardedAdReady(adUnit);
            if (ready) {
                AnswerReady(type, sdk);
                return;
            }
            if (interstitial) {
                MAX_Ad_Listeners::Register_Listeners_Interstitial();
                MaxSdk::LoadInterstitial(adUnit);
            } else {
                MAX_Ad_Listeners::Register_Listeners_RewardedVideo();
                MaxSdk::LoadRewardedAd(adUnit);
            }
            return;
        }
        default:
            AnswerUnserved(type, "load failed -> no loader for " + std::string(ToString(sdk)));
            return;
    }
}

void VORA_Loader::Reset() {
    levelplay_bannerAd.reset();
    levelplay_interstitialAd.reset();
    levelplay_rewardedAd.reset();
}

}  // namespace vora
