#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "mediation/SdkLoadRetry.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/levelplay/LevelPlay.h"

namespace vora {

namespace detail {

// The LevelPlay adapter's tokens, one per callback list joined; a list not joined keeps 0, which
// unsubscribes nothing.
struct LevelPlayBannerTokens {
    std::uint64_t loaded = 0;
    std::uint64_t loadFailed = 0;
    std::uint64_t displayed = 0;
    std::uint64_t displayFailed = 0;
    std::uint64_t clicked = 0;
    std::uint64_t collapsed = 0;
    std::uint64_t leftApplication = 0;
    std::uint64_t expanded = 0;
};
struct LevelPlayFullScreenTokens {
    std::uint64_t loaded = 0;
    std::uint64_t loadFailed = 0;
    std::uint64_t displayed = 0;
    std::uint64_t displayFailed = 0;
    std::uint64_t clicked = 0;
    std::uint64_t closed = 0;
    std::uint64_t rewarded = 0;
};

}  // namespace detail

// Turns ironSource LevelPlay's callbacks into hub events on the main thread, like the MAX adapter. The
// interstitial and rewarded handlers live on the loader's current ad objects: registering needs the
// object, unregistering destroys it and clears the loader's field, so every load-and-show cycle uses a
// new object. Paid impressions come from the impression feed, routed by their ad unit text.
class LEVELPLAY_Ad_Listeners {
public:
    static inline bool listening_impressions = false;
    static inline bool listening_banner = false;
    static inline bool listening_interstitial = false;
    static inline bool listening_rewardedVideo = false;

    static void Register_Listener_Impression();
    static void Unregister_Listener_Impression();
    // Subscribes the eight banner handlers on the loader's banner object (when there is one), so that
    // a LevelPlay banner's load and failure reach the hub.
    static void Register_Listeners_Banner();
    // Removes them and keeps the object: the loader and the destroyer decide its end.
    static void Unregister_Listeners_Banner();
    static void Register_Listeners_Interstitial();
    static void Unregister_Listeners_Interstitial();
    static void Register_Listeners_RewardedVideo();
    static void Unregister_Listeners_RewardedVideo();
    // The manager has reported the outcome of the rewarded video that closed last (its reward, or the
    // end of its skip check): the closed objects kept for a late reward are unsubscribed and destroyed.
    static void RewardedVideoSettled();

    static void Reset();

    LEVELPLAY_Ad_Listeners() = delete;

private:
    using Token = std::uint64_t;
    using BannerTokens = detail::LevelPlayBannerTokens;
    using FullScreenTokens = detail::LevelPlayFullScreenTokens;
    // A full-screen type as LevelPlay serves it: the steps are the same for both types, what sets them
    // apart is the data of their Kind (defined beside the steps).
    template <typename Object>
    struct Kind;
    static const Kind<platform::sdk::levelplay::LevelPlayInterstitialAd>& Interstitial();
    static const Kind<platform::sdk::levelplay::LevelPlayRewardedAd>& Rewarded();

    static inline const std::int32_t retriesLimit = 5;
    static inline std::int32_t retryAttempt_Interstitial = 0;
    static inline std::int32_t retryAttempt_RewardedVideo = 0;

    static inline Token impressionToken_ = 0;
    static inline std::shared_ptr<platform::sdk::levelplay::LevelPlayBannerAd> bannerObject_;
    static inline BannerTokens bannerTokens_;
    static inline FullScreenTokens interstitialTokens_;
    static inline FullScreenTokens rewardedTokens_;
    // Closed rewarded objects still listening for their reward, each with the step that ends it. A refill
    // makes a new object without touching them: they wait for RewardedVideoSettled.
    static inline std::vector<std::function<void()>> closedRewarded_;

    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("vora::LEVELPLAY_Ad_Listeners", [] { Reset(); });
};

}  // namespace vora
