#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mediation/VORA_AdInfo.h"
#include "mediation/VORA_Enums.h"
#include "platform/core/ResetRegistry.h"

namespace vora {

// The mediation's own handlers of the event hub: they turn the adapters' facts into buffer entries,
// revenue records, ad data counters, the manager's scene events and the shows. Every operation is a
// main-thread hop (it queues its body and returns); the flags make a second register harmless.
class VORA_Listeners {
public:
    static inline bool listening_SdkInit = false;
    static inline bool listening_destroyer_banner = false;
    static inline bool listening_banner = false;
    static inline bool listening_interstitial = false;
    static inline bool listening_rewardedVideo = false;
    static inline std::int32_t retryAttempt_Interstitial = 0;
    static inline std::int32_t retryAttempt_RewardedVideo = 0;
    // Seconds from a failed banner load to the next try.
    static constexpr float kBannerRetrySeconds = 30.0f;

    static void Register_Listeners_Init();
    static void Unregister_Listeners_Init();
    static void Register_Listeners_DestroyerBanner();
    static void Unregister_Listeners_DestroyerBanner();
    static void Register_Listeners_Banner();
    static void Unregister_Listeners_Banner();
    static void Register_Listeners_Interstitial();
    static void Unregister_Listeners_Interstitial();
    static void Register_Listeners_RewardedVideo();
    static void Unregister_Listeners_RewardedVideo();

    static void Reset();

    VORA_Listeners() = delete;

private:
    friend class VORA_Shower;

    static void SdkInitialized(VORA_SDKs sdk);
    static void VORAInitilized();
    static void OnDestroyBanner(VORA_SDKs sdk);
    static void OnBannerLoaded(const std::string& network);
    static void OnBannerShowed();
    static void BannerFailed(const std::string& error);
    static void BannerHide();
    static void BannerPaid(AdInfoPtr adInfo, VORA_Type type);
    static void InterstitialStarted(const std::string& placement, VORA_SDKs sdk);
    static void InterstitialLoadRequestCompleted();
    static void AddInterstitialToBuffer(AdInfoPtr adInfo);
    static void InterstitialLoaded(AdInfoPtr adInfo);
    static void InterstitialFailed(const std::string& error, bool loadFail);
    static void InterstitialClosed(VORA_SDKs sdk);
    static void InterstitialPaid(AdInfoPtr adInfo, VORA_Type type);
    static void InterstitialShowed();
    static void RewardedVideoStarted(const std::string& placement, VORA_SDKs sdk);
    static void RewardedVideoLoadRequestCompleted();
    static void AddRewardedVideoToBuffer(AdInfoPtr adInfo);
    static void RewardedVideoLoaded(AdInfoPtr adInfo);
    static void RewardedVideoFailed(const std::string& error, bool loadFail);
    static void RewardedVideoShow();
    static void RewardedVideoReward();
    static void RewardedVideoPaid(AdInfoPtr adInfo, VORA_Type type);
    static void RewardedVideoClosed(VORA_SDKs sdk);

    // A full-screen type's data and the steps both types share (in the .cpp).
    struct Kind;
    static const Kind& Interstitial();
    static const Kind& Rewarded();

    // The close steps of a type (closed event, showing state, refill or reload), for the SDK whose ad
    // was on screen.
    static void CloseInterstitial(VORA_SDKs sdk);
    static void CloseRewardedVideo(VORA_SDKs sdk);
    // A started show that can no longer close by itself (the SDK refused to display it, or the shower
    // could not ask it): the type's close steps run for it, once per started show. Main thread.
    static void EndFailedShow(VORA_Type type);

    static inline bool firstLoad_banner = true;
    // The SDK of the show started and not yet ended, per type: the token that lets one show close once,
    // whichever of the close, the display failure or the shower's failure comes first.
    static inline std::optional<VORA_SDKs> openShow_Interstitial;
    static inline std::optional<VORA_SDKs> openShow_RewardedVideo;
    // A start heard whose handler has not run yet: the showing state is set one pass after the show
    // was asked for, and a second start in between must not ask an SDK for a second ad. Main thread.
    static inline bool startQueued_ = false;

    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("vora::VORA_Listeners", [] { Reset(); });
};

}  // namespace vora
