#pragma once

#include "mediation/VORA_Enums.h"

namespace vora {

// Shows or hides the banner and shows a full-screen ad of one SDK, taking the ad out of its buffer
// first. Every operation is a main-thread hop.
class VORA_Shower {
public:
    static void ShowBanner(bool hide);
    static void ShowInterstitial(VORA_SDKs sdk);
    static void ShowRewardedVideo(VORA_SDKs sdk);

    VORA_Shower() = delete;
};

}  // namespace vora
