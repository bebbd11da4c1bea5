#pragma once

namespace platform {
class GameObject;
}

namespace content {

class AssetDatabase;

inline constexpr const char* kFairPlayGateName = "CV_Fairplay";
inline constexpr const char* kFairPlayScreenName = "FairPlayScreen";
inline constexpr const char* kFairPlayRetryName = "ButtonRetry";
inline constexpr const char* kFairPlayStillName = "StillNoAd";
inline constexpr const char* kFairPlayTitle = "Ads are not loading";
inline constexpr const char* kFairPlayText =
    "Ads keep failing while you are online. Turn off any ad blocker and tap Retry.";
inline constexpr const char* kFairPlayRetry = "Retry";
inline constexpr const char* kFairPlayStill = "Still no ad available";

// Registers the fair-play gate's template at CanvasADS_Handler::kFairPlayResource in the current
// engine's resources (the ads bridge creates the gate from it once the SDK lists are known), with the
// gate's settings and channels, and points the gate's connectivity check at the services' checker.
// The gate's screen, made under the gate at its first showing, is a canvas at the fair-play order: a
// backdrop that takes every tap, the two lines, "Retry" (the screen's CheckIfAdIsAvailable) and
// "Still no ad available", hidden at each showing and shown when a retry found no ad.
void RegisterFairPlay(AssetDatabase& db);

// The gate's screen alone, under parent; the template's builder.
void BuildFairPlayScreen(AssetDatabase& db, platform::GameObject& screen);

}  // namespace content
