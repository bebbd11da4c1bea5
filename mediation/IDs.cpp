#include "mediation/IDs.h"

#include <string_view>

#include "platform/storage/Application.h"
#include "platform/storage/Settings.h"

namespace vora {

namespace {

// One row ties a settings name to the config member that receives its value, which lets plain
// loops handle all the string ids.
struct Field {
    const char* name;
    std::string VORA_IDsConfig::*member;
    const char* value;  // the simulated SDKs' own defaults, so that a fresh install loads ads
};

// A new id needs a row here to be registered and read, and also a line in SetIDs to reach the
// running platform's values.
constexpr Field kFields[] = {
    {"levelplay_androidID", &VORA_IDsConfig::levelplay_androidID, "lp-android-app"},
    {"levelplay_iOSID", &VORA_IDsConfig::levelplay_iOSID, "lp-ios-app"},
    {"levelplay_android_bannerID", &VORA_IDsConfig::levelplay_android_bannerID, "lp-android-banner"},
    {"levelplay_iOS_bannerID", &VORA_IDsConfig::levelplay_iOS_bannerID, "lp-ios-banner"},
    {"levelplay_android_interstitialID", &VORA_IDsConfig::levelplay_android_interstitialID,
     "lp-android-interstitial"},
    {"levelplay_iOS_interstitialID", &VORA_IDsConfig::levelplay_iOS_interstitialID, "lp-ios-interstitial"},
    {"levelplay_android_rewardedVideoID", &VORA_IDsConfig::levelplay_android_rewardedVideoID,
     "lp-android-rewarded"},
    {"levelplay_iOS_rewardedVideoID", &VORA_IDsConfig::levelplay_iOS_rewardedVideoID, "lp-ios-rewarded"},
    {"maxSdk_android_bannerID", &VORA_IDsConfig::maxSdk_android_bannerID, "max-android-banner"},
    {"maxSdk_iOS_bannerID", &VORA_IDsConfig::maxSdk_iOS_bannerID, "max-ios-banner"},
    {"maxSdk_android_interstitialID", &VORA_IDsConfig::maxSdk_android_interstitialID,
     "max-android-interstitial"},
    {"maxSdk_iOS_interstitialID", &VORA_IDsConfig::maxSdk_iOS_interstitialID, "max-ios-interstitial"},
    {"maxSdk_android_rewardedVideoID", &VORA_IDsConfig::maxSdk_android_rewardedVideoID,
     "max-android-rewarded"},
    {"maxSdk_iOS_rewardedVideoID", &VORA_IDsConfig::maxSdk_iOS_rewardedVideoID, "max-ios-rewarded"},
};
constexpr const char* kTestDevices = "testDevicesIDs";

// For example, "levelplay_iOSID" becomes "mediation.ids.levelplay_iOSID".
std::string Key(std::string_view field) {
    return std::string(VORA_IDsConfig::kSettingsPrefix) + std::string(field);
}

// Ids are kept out of the log like every secret.
const bool kDefaultsRegistered = [] {
    for (const auto& f : kFields) {
        platform::Settings::RegisterDefault(Key(f.name), f.value, platform::SettingKind::Secret);
    }
    platform::Settings::RegisterDefaultValue(Key(kTestDevices), platform::JsonValue::EmptyArray());
    return true;
}();

}  // namespace

VORA_IDsConfig VORA_IDsConfig::FromSettings() {
    (void)kDefaultsRegistered;
    VORA_IDsConfig ids;
    for (const auto& f : kFields) {
        ids.*f.member = platform::Settings::GetString(Key(f.name), f.value);
    }
    if (const auto devices = platform::Settings::GetValue(Key(kTestDevices))) {
        for (const auto& d : devices->Elements()) {
            if (d.IsString()) {
                ids.testDevicesIDs.push_back(d.AsString());
            }
        }
    }
    return ids;
}

// Replaces all seven ids together. The test devices are not copied and stay with the config
// object.
void IDs::SetIDs(const VORA_IDsConfig& ids) {
    const bool ios = platform::Application::platform() == platform::RuntimePlatform::IOS;
    // Android comes first in every call; both parameters are strings, so the compiler would not
    // notice a swapped pair.
    auto pick = [ios](const std::string& android, const std::string& iOS) { return ios ? iOS : android; };
    BannerAdUnit_MAX = pick(ids.maxSdk_android_bannerID, ids.maxSdk_iOS_bannerID);
    InterstitialAdUnit_MAX = pick(ids.maxSdk_android_interstitialID, ids.maxSdk_iOS_interstitialID);
    RewardedVideoAdUnit_MAX = pick(ids.maxSdk_android_rewardedVideoID, ids.maxSdk_iOS_rewardedVideoID);
    appID_LEVELPLAY = pick(ids.levelplay_androidID, ids.levelplay_iOSID);
    BannerAdUnit_LEVELPLAY = pick(ids.levelplay_android_bannerID, ids.levelplay_iOS_bannerID);
    InterstitialAdUnit_LEVELPLAY =
        pick(ids.levelplay_android_interstitialID, ids.levelplay_iOS_interstitialID);
    RewardedVideoAdUnit_LEVELPLAY =
        pick(ids.levelplay_android_rewardedVideoID, ids.levelplay_iOS_rewardedVideoID);
}

void IDs::Reset() {
    BannerAdUnit_MAX.reset();
    InterstitialAdUnit_MAX.reset();
    RewardedVideoAdUnit_MAX.reset();
    appID_LEVELPLAY.reset();
    BannerAdUnit_LEVELPLAY.reset();
    InterstitialAdUnit_LEVELPLAY.reset();
    RewardedVideoAdUnit_LEVELPLAY.reset();
}

}  // namespace vora
