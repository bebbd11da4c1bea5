#pragma once

#include <cstdint>
#include <vector>

#include "mediation/SdkLoadRetry.h"
#include "platform/core/ResetRegistry.h"

namespace vora {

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
    static void UnsubscribeRewarded(bool keepReward);

    static inline const std::int32_t retriesLimit = 5;
    static inline std::int32_t retryAttempt_Interstitial = 0;
    static inline std::int32_t retryAttempt_RewardedVideo = 0;

    static inline std::vector<Token> bannerTokens_;
    static inline std::vector<Token> interstitialTokens_;
    static inline std::vector<Token> rewardedTokens_;
    static inline Token rewardToken_ = 0;
    static inline detail::LingeringReward lingeringReward_;

    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("vora::MAX_Ad_Listeners", [] { Reset(); });
};

}  // namespace vora
