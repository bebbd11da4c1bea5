#pragma once

namespace platform::test {

// The ad unit ids and the LevelPlay app key that the simulated ad SDKs know without settings.
inline constexpr const char* kMaxInter = "max-android-interstitial";
inline constexpr const char* kMaxRewarded = "max-android-rewarded";
inline constexpr const char* kMaxBanner = "max-android-banner";
inline constexpr const char* kLpInter = "lp-android-interstitial";
inline constexpr const char* kLpRewarded = "lp-android-rewarded";
inline constexpr const char* kLpBanner = "lp-android-banner";
inline constexpr const char* kLpApp = "lp-android-app";

}  // namespace platform::test
