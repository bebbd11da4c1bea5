#pragma once

#include <string_view>

namespace content {

// The ad mediation's wing of the asset database: its channels, variables and settings assets,
// and the builders of the objects it keeps across scenes. It stands on no other wing.
struct MediationAssets {};

// The game's ad data for a player without an ad data file. Every list starts with "google", which
// no initialiser serves, so the mediation stays uninitialised until remote configuration stores
// lists without it.
struct AdDataDefaults {
    static constexpr int PayingInterstitialCount = 0;
    static constexpr int PayingRewardedVideoCount = 0;
    static constexpr float PlayerLTV = 0.0f;
    static constexpr std::string_view BannerSDK = "google";
    static constexpr std::string_view InterstitialSDK = "google,max,levelplay";
    static constexpr std::string_view RewardedVideoSDK = "google,max,levelplay";
    static constexpr std::string_view SDKs = "google,max,levelplay";
    static constexpr float InterstitialCooldown = 30.0f;   // seconds
    static constexpr float RewardedVideoCooldown = 3.0f;   // seconds
    static constexpr float BufferCheckInterval = 1800.0f;  // seconds
};

}  // namespace content
