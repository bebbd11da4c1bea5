#pragma once

#include <optional>
#include <vector>

#include "mediation/VORA_Enums.h"
#include "platform/core/ResetRegistry.h"

namespace vora {

// The mediation's process-wide state: which SDKs serve what, and how far the initialisation and each
// ad type's load request have come. Every field starts at zero, false or none and is written on the
// main thread (the consent flow sets TCF there too). The fields are plain values: the writers keep
// them consistent. The lists are replaced as a whole, never edited in place.
//
// A field named like an enumeration hides it inside the class, so the types are always qualified.
class Status {
public:
    // The player is in the consent regime; while true the initialisation grants no consent itself.
    static inline bool TCF = false;
    static inline vora::VORA_RequestStatus Request_Init_VORA = vora::VORA_RequestStatus::NOT_REQUEST;
    static inline vora::VORA_RequestStatus Request_Load_Banner = vora::VORA_RequestStatus::NOT_REQUEST;
    static inline vora::VORA_RequestStatus Request_Load_Interstitial = vora::VORA_RequestStatus::NOT_REQUEST;
    static inline vora::VORA_RequestStatus Request_Load_RewardedVideo = vora::VORA_RequestStatus::NOT_REQUEST;

    // Every configured SDK, without repeats, in the order of initialisation; nullopt is none.
    static inline std::optional<std::vector<vora::VORA_SDKs>> VORA_SDKs;
    // The banner's SDK; NONE for no banner.
    static inline vora::VORA_SDKs bannerSDK = vora::VORA_SDKs::NONE;
    // None or empty means no ads of the type.
    static inline std::optional<std::vector<vora::VORA_SDKs>> interstitialSDKs;
    static inline std::optional<std::vector<vora::VORA_SDKs>> rewardedVideoSDKs;

    // The number of configured SDKs; 0 while the list is none.
    static int NumberOfSDKs();
    // The initialisation chain has finished. A configured "google" entry stops the chain, so it then
    // stays false.
    static bool Initialized();

    // Every field back to its start value, as a new process has it.
    static void Reset();

    Status() = delete;

private:
    static inline const bool resetRegistered_ = platform::ResetRegistry::Add("vora::Status", [] { Reset(); });
};

}  // namespace vora
