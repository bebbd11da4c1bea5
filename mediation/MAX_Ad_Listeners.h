#pragma once

#include <cstdint>
#include "mediation/SdkLoadRetry.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/max/MaxSdk.h"

namespace vora {

namespace detail {

// The MAX adapter's tokens, one per callback list joined; a list not joined keeps 0, which unsubscribes
// nothing.
struct MaxBannerTokens {
    std::uint64_t loaded = 0;
    std::uint64_t loadFailed = 0;
    std::uint64_t clicked = 0;
    std::uint64_t revenuePaid = 0;
    std::uint64_t expanded = 0;
    std::uint64_t collapsed = 0;
};
struct MaxFullScreenTokens {
    std::uint64_t loaded = 0;
    std::uint64_t loadFailed = 0;
    std::uint64_t displayed = 0;
    std::uint64_t clicked = 0;
    std::uint64_t revenuePaid = 0;
    std::uint64_t hidden = 0;
    std::uint64_t displayFailed = 0;
    std::uint64_t reward = 0;
};

}  // namespace detail

// Turns AppLovin MAX's callbacks into hub events on the main thread. Each ad type is listened to only
// while the mediation wants it from MAX; every callback only queues its body (capturing what it was
// given), so flags, counters and raises stay on the main thread.
class MAX_Ad_Listeners {
public:
    static inline bool listening_banner = false;
    static inline bool listening_interstitial = false;
    static inline bool listening_rewardedVideo = false;

    static void Register_Listeners_Banner();
    static void Unregister_Listeners_Banner();
    static void Register_Listeners_Interstitial();
    static void Unregister_Listeners_Interstitial();
    static void Register_Listeners_RewardedVideo();
    // A closed video's reward handler stays for the skip check's time (see the hidden body); this drops
    // every handler of the type at once.
    static void Unregister_Listeners_RewardedVideo();

    static void Reset();

    MAX_Ad_Listeners() = delete;

private:
    using Token = std::uint64_t;
    using BannerTokens = detail::MaxBannerTokens;
    using FullScreenTokens = detail::MaxFullScreenTokens;
    // A full-screen type as MAX serves it: the steps are the same for both types, what sets them apart
    // is the data of their Kind (defined beside the steps).
    template <typename Events>
    struct Kind;
    static const Kind<platform::sdk::max::MaxSdkCallbacks::InterstitialEvents>& Interstitial();
    static const Kind<platform::sdk::max::MaxSdkCallbacks::RewardedEvents>& Rewarded();

    static inline const std::int32_t retriesLimit = 5;
    static inline std::int32_t retryAttempt_Interstitial = 0;
    static inline std::int32_t retryAttempt_RewardedVideo = 0;

    static inline BannerTokens bannerTokens_;
    static inline FullScreenTokens interstitialTokens_;
    static inline FullScreenTokens rewardedTokens_;
    static inline detail::LingeringReward lingeringReward_;

    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("vora::MAX_Ad_Listeners", [] { Reset(); });
};

}  // namespace vora
