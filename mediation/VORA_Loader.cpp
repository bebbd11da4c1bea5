#include "mediation/VORA_Loader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "mediation/AdPriorityManager.h"
#include "mediation/IDs.h"
#include "mediation/LEVELPLAY_Ad_Listeners.h"
#include "mediation/Logs.h"
#include "mediation/MAX_Ad_Listeners.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Listeners.h"
#include "platform/log/AsciiText.h"
#include "platform/sdk/max/MaxSdk.h"
#include "platform/storage/Application.h"

namespace vora {

namespace {

using platform::sdk::max::MaxSdk;
namespace lp = platform::sdk::levelplay;

// A load that reaches no SDK would leave its load request waiting for an answer that never comes;
// answering it as given up lets the request complete on the other SDKs' answers.
void AnswerUnserved(VORA_Type type, const std::string& why) {
    // Queued, not triggered on the spot: LoadBody's listener registration is itself a queued body,
    // and an answer raised directly would run ahead of it. The text is captured by value because
    // the caller's string is gone by then.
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

// Serves both full-screen types; the field is a reference to the loader's own pointer, so a reset
// or a new object here is what the next load finds. An existing object that is neither destroyed
// nor ready is kept and asked to load again.
template <typename Ad>
void LoadLevelPlay(VORA_Type type, std::shared_ptr<Ad>& field, const std::optional<std::string>& adUnit,
                   void (*registerListeners)(), void (*unregisterListeners)()) {
    if (field && field->destroyed()) {
        // An object destroyed under a show that then failed can never load: its LoadAd throws, and the
        // request would wait for an answer forever. Its handlers go with it, and a new object loads.
        unregisterListeners();
        field.reset();
    }
    if (!field) {
        field = std::make_shared<Ad>(adUnit.value_or(std::string()));
    } else if (field->IsAdReady()) {
        AnswerReady(type, VORA_SDKs::LEVELPLAY);
        return;
    }
    // The handlers go on before the request, so that no answer can arrive unheard.
    registerListeners();
    field->LoadAd();
}

// Entries must be lower case, since the caller's word is lowered before the comparison.
constexpr std::array<std::string_view, 2> bannerPositionsBottom = {"bottom", "down"};
constexpr std::array<std::string_view, 2> bannerPositionsTop = {"top", "up"};

bool In(const std::array<std::string_view, 2>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool Blank(const std::optional<std::string>& text) {
    return !text || platform::ascii::IsBlank(*text);
}

}  // namespace

void VORA_Loader::LoadBanner(const std::string& position) {
    MainThreadDispatcher::Enqueue([position] { LoadBannerBody(position); });
}

void VORA_Loader::LoadBannerBody(const std::string& position) {
    const std::string word = platform::ascii::Lower(position);
    const bool bottom = In(bannerPositionsBottom, word);
    if (!bottom && !In(bannerPositionsTop, word)) {
        Logs::Error("Wrong position parameter [" + position + "] -> valid positions are: bottom,down,up,top",
                    "VORA_Loader");
        return;
    }
    if (Status::bannerSDK == VORA_SDKs::NONE) {
        return;
    }
    VORA_Listeners::Register_Listeners_Banner();
    switch (Status::bannerSDK) {
        case VORA_SDKs::LEVELPLAY: {
            if (platform::Application::isEditor()) {
                // Queued like an SDK's answer, so that the listeners' registration above is in place.
                MainThreadDispatcher::Enqueue(
                    [] { VORA_EventsManager::TriggerBannerLoaded("editor_network"); });
                return;
            }
            if (Blank(IDs::BannerAdUnit_LEVELPLAY)) {
                Logs::Error("ad unit banner is null or empty [levelplay]", "VORA_Loader");
                return;
            }
            if (Status::Request_Load_Banner != VORA_RequestStatus::NOT_REQUEST) {
                return;
            }
            if (levelplay_bannerAd) {
                LEVELPLAY_Ad_Listeners::Unregister_Listeners_Banner();
                const auto previous = std::exchange(levelplay_bannerAd, nullptr);
                previous->DestroyAd();
            }
            levelplay_bannerAd = std::make_shared<lp::LevelPlayBannerAd>(
                *IDs::BannerAdUnit_LEVELPLAY, lp::LevelPlayAdSize::BANNER,
                bottom ? lp::LevelPlayBannerPosition::BottomCenter : lp::LevelPlayBannerPosition::TopCenter,
                std::string(), true, false);
            // Without these the banner's load would never be reported, and its request would never finish.
            LEVELPLAY_Ad_Listeners::Register_Listeners_Banner();
            levelplay_bannerAd->LoadAd();
            return;
        }
        case VORA_SDKs::MAX: {
            if (Status::Request_Load_Banner != VORA_RequestStatus::NOT_REQUEST) {
                return;
            }
            const std::string adUnit = IDs::BannerAdUnit_MAX.value_or(std::string());
            MAX_Ad_Listeners::Register_Listeners_Banner();
            Status::Request_Load_Banner = VORA_RequestStatus::IN_PROGRESS;
            MaxSdk::CreateBanner(adUnit, bottom ? platform::sdk::max::BannerPosition::BottomCenter
                                                : platform::sdk::max::BannerPosition::TopCenter);
            MaxSdk::SetBannerBackgroundColor(adUnit, {0.5f, 0.5f, 0.5f, 1.0f});
            return;
        }
        default:
            return;
    }
}

void VORA_Loader::LoadInterstitial(VORA_SDKs sdk) {
    MainThreadDispatcher::Enqueue([sdk] { LoadBody(VORA_Type::INTERSTITIAL, sdk); });
}

void VORA_Loader::LoadRewardedVideo(VORA_SDKs sdk) {
    MainThreadDispatcher::Enqueue([sdk] { LoadBody(VORA_Type::REWARDED_VIDEO, sdk); });
}

// Common body of both full-screen types. The editor and SDK list checks apply to interstitials
// only and end the call without an answer; a rewarded load goes straight to registration and the
// switch.
void VORA_Loader::LoadBody(VORA_Type type, VORA_SDKs sdk) {
    const bool interstitial = type == VORA_Type::INTERSTITIAL;
    if (interstitial) {
        if (platform::Application::isEditor()) {
            return;
        }
        if (!Status::interstitialSDKs || Status::interstitialSDKs->empty()) {
            return;
        }
        VORA_Listeners::Register_Listeners_Interstitial();
    } else {
        VORA_Listeners::Register_Listeners_RewardedVideo();
    }
    switch (sdk) {
        case VORA_SDKs::LEVELPLAY:
            if (interstitial) {
                LoadLevelPlay(type, levelplay_interstitialAd, IDs::InterstitialAdUnit_LEVELPLAY,
                              &LEVELPLAY_Ad_Listeners::Register_Listeners_Interstitial,
                              &LEVELPLAY_Ad_Listeners::Unregister_Listeners_Interstitial);
            } else {
                LoadLevelPlay(type, levelplay_rewardedAd, IDs::RewardedVideoAdUnit_LEVELPLAY,
                              &LEVELPLAY_Ad_Listeners::Register_Listeners_RewardedVideo,
                              &LEVELPLAY_Ad_Listeners::Unregister_Listeners_RewardedVideo);
            }
            return;
        case VORA_SDKs::MAX: {
            const std::string adUnit =
                (interstitial ? IDs::InterstitialAdUnit_MAX : IDs::RewardedVideoAdUnit_MAX)
                    .value_or(std::string());
            const bool ready =
                interstitial ? MaxSdk::IsInterstitialReady(adUnit) : MaxSdk::IsRewardedAdReady(adUnit);
            // A ready ad ends the call before the MAX handlers are registered or a new load is
            // requested.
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
            // Reached for any SDK without a case above, NONE included; the failure is reported so
            // that the load request can still complete.
            AnswerUnserved(type, "load failed -> no loader for " + std::string(ToString(sdk)));
            return;
    }
}

// Only the loader's references are dropped: DestroyAd is not called and no handlers are
// unregistered. The next LevelPlay load then finds an empty field and creates a new object.
void VORA_Loader::Reset() {
    levelplay_bannerAd.reset();
    levelplay_interstitialAd.reset();
    levelplay_rewardedAd.reset();
}

}  // namespace vora
