#pragma once

#include <cstdint>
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
    static inline bool firstLoad_banner = true;

    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("vora::VORA_Listeners", [] { Reset(); });
};

}  // namespace vora
