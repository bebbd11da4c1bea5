/*
 * Answers questions about the shared mediation state and puts it back to its start values.
 */
#include "mediation/Status.h"

namespace vora {

int Status::NumberOfSDKs() {
    // SdkInitialized in VORA_Listeners compares its count with this number to tell when the last
    // SDK has reported.
    return VORA_SDKs ? static_cast<int>(VORA_SDKs->size()) : 0;
}

bool Status::Initialized() {
    return Request_Init_VORA == vora::VORA_RequestStatus::FINISHED;
}

void Status::Reset() {
    TCF = false;
    Request_Init_VORA = vora::VORA_RequestStatus::NOT_REQUEST;
    Request_Load_Banner = vora::VORA_RequestStatus::NOT_REQUEST;
    Request_Load_Interstitial = vora::VORA_RequestStatus::NOT_REQUEST;
    Request_Load_RewardedVideo = vora::VORA_RequestStatus::NOT_REQUEST;
    VORA_SDKs.reset();
    bannerSDK = vora::VORA_SDKs::NONE;
    interstitialSDKs.reset();
    rewardedVideoSDKs.reset();
}

}  // namespace vora
