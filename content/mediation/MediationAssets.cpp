#include "content/mediation/MediationAssets.h"

#include <optional>
#include <string>

#include "mediation/AdDataManager.h"

namespace content {

void InitializeAdData() {
    using D = AdDataDefaults;
    // The miss counter is left out: it starts at 0 whatever the game's defaults are.
    vora::AdDataManager::Initialize(
        D::PayingInterstitialCount, D::PayingRewardedVideoCount, D::PlayerLTV, std::nullopt,
        std::string(D::BannerSDK), std::string(D::InterstitialSDK), std::string(D::RewardedVideoSDK),
        std::string(D::SDKs), D::InterstitialCooldown, D::RewardedVideoCooldown, D::BufferCheckInterval);
}

}  // namespace content
