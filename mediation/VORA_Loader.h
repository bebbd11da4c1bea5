#pragma once

#include <memory>
#include <string>

#include "mediation/VORA_Enums.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/levelplay/LevelPlay.h"

namespace vora {

// Asks one SDK at a time for a full-screen ad and owns the LevelPlay ad objects. Each load is a
// main-thread hop: the call queues its body and returns; the body runs at the dispatcher's next pass.
class VORA_Loader {
public:
    // The current LevelPlay ad objects, none until a load creates one. The LevelPlay adapter destroys
    // and clears the interstitial and rewarded ones when it drops their listeners.
    static inline std::shared_ptr<platform::sdk::levelplay::LevelPlayBannerAd> levelplay_bannerAd;
    static inline std::shared_ptr<platform::sdk::levelplay::LevelPlayInterstitialAd> levelplay_interstitialAd;
    static inline std::shared_ptr<platform::sdk::levelplay::LevelPlayRewardedAd> levelplay_rewardedAd;

    // Every load gets an answer: an SDK that has no loader, or one that already holds a ready ad that
    // is not in the buffer, is answered with the type's failed event (loadFail true) one pass later, so
    // a load request over it still completes.
    // Requests a banner at the position word ("bottom"/"down" or "top"/"up", any case).
    static void LoadBanner(const std::string& position);
    static void LoadInterstitial(VORA_SDKs sdk);
    static void LoadRewardedVideo(VORA_SDKs sdk);

    static void Reset();

    VORA_Loader() = delete;

private:
    static void LoadBody(VORA_Type type, VORA_SDKs sdk);
    static void LoadBannerBody(const std::string& position);
    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("vora::VORA_Loader", [] { Reset(); });
};

}  // namespace vora
