#include "mediation/VORA_Shower.h"

namespace vora {

// Not written yet.
void VORA_Shower::ShowBanner(bool) {}
void VORA_Shower::ShowInterstitial(VORA_SDKs) {}
void VORA_Shower::ShowRewardedVideo(VORA_SDKs) {}

}  // namespace vora
