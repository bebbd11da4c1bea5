#pragma once

#include "mediation/VORA_Enums.h"

namespace vora {

// Shows or hides the banner and shows a full-screen ad of one SDK, taking the ad out of its buffer
// first. Every operation is a main-thread hop. A full-screen show that cannot reach its SDK (a failed
// call, no LevelPlay ad object, an SDK without a shower, ads of the type switched off) ends the started
// show through the type's close steps, so the showing state and the requester are never left waiting.
class VORA_Shower {
public:
    static void ShowBanner(bool hide);
    static void ShowInterstitial(VORA_SDKs sdk);
    static void ShowRewardedVideo(VORA_SDKs sdk);

    VORA_Shower() = delete;

private:
    static void ShowBannerBody(bool hide);
    static void ShowBody(VORA_Type type, VORA_SDKs sdk);
};

}  // namespace vora
