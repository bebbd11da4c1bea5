#include "mediation/VORA_Listeners.h"

namespace vora {

// Not written yet.
void VORA_Listeners::Register_Listeners_Init() {}
void VORA_Listeners::Unregister_Listeners_Init() {}
void VORA_Listeners::Register_Listeners_DestroyerBanner() {}
void VORA_Listeners::Unregister_Listeners_DestroyerBanner() {}
void VORA_Listeners::Register_Listeners_Banner() {}
void VORA_Listeners::Unregister_Listeners_Banner() {}
void VORA_Listeners::Register_Listeners_Interstitial() {}
void VORA_Listeners::Unregister_Listeners_Interstitial() {}
void VORA_Listeners::Register_Listeners_RewardedVideo() {}
void VORA_Listeners::Unregister_Listeners_RewardedVideo() {}
void VORA_Listeners::Reset() {}

}  // namespace vora
