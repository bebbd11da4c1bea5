#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/ResetRegistry.h"

namespace vora {

// The ad unit and app ids per platform. The values are the settings "mediation.ids." + field name.
struct VORA_IDsConfig {
    std::string levelplay_androidID, levelplay_iOSID;
    std::string levelplay_android_bannerID, levelplay_iOS_bannerID;
    std::string levelplay_android_interstitialID, levelplay_iOS_interstitialID;
    std::string levelplay_android_rewardedVideoID, levelplay_iOS_rewardedVideoID;
    std::string maxSdk_android_bannerID, maxSdk_iOS_bannerID;
    std::string maxSdk_android_interstitialID, maxSdk_iOS_interstitialID;
    std::string maxSdk_android_rewardedVideoID, maxSdk_iOS_rewardedVideoID;
    std::vector<std::string> testDevicesIDs;

    static constexpr const char* kSettingsPrefix = "mediation.ids.";
    // The current settings' values.
    static VORA_IDsConfig FromSettings();
};

// The ids of the running platform, none until SetIDs.
class IDs {
public:
    static inline std::optional<std::string> BannerAdUnit_MAX;
    static inline std::optional<std::string> InterstitialAdUnit_MAX;
    static inline std::optional<std::string> RewardedVideoAdUnit_MAX;
    static inline std::optional<std::string> appID_LEVELPLAY;
    static inline std::optional<std::string> BannerAdUnit_LEVELPLAY;
    static inline std::optional<std::string> InterstitialAdUnit_LEVELPLAY;
    static inline std::optional<std::string> RewardedVideoAdUnit_LEVELPLAY;

    // iOS takes the _iOS field of each pair, every other platform the _android one.
    static void SetIDs(const VORA_IDsConfig& ids);
    static void Reset();

    IDs() = delete;

private:
    static inline const bool resetRegistered_ = platform::ResetRegistry::Add("vora::IDs", [] { Reset(); });
};

}  // namespace vora
