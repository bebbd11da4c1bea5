#pragma once

#include "platform/core/Math.h"

namespace content {

// The start-up scenes in the build list, before the game scene "03_Main" at 2.
inline constexpr int kConsentSceneBuildIndex = 0;
inline constexpr const char* kConsentSceneName = "01_Consent";
inline constexpr int kLoadingSceneBuildIndex = 1;
inline constexpr const char* kLoadingSceneName = "02_Loading";

// The loading screen's bar: its staged run lasts 1.1 x this many seconds unless the remote values
// come first.
inline constexpr float kLoadingBarDuration = 5.0f;
// The start-up screens, in pixels of the 540 x 960 layout, as offsets from the screen's centre.
inline constexpr platform::Vector2 kLoadingBarSize{400.0f, 28.0f};
inline constexpr platform::Vector2 kLoadingBarOffset{0.0f, -240.0f};
inline constexpr platform::Vector2 kLoadingLabelOffset{0.0f, -196.0f};
inline constexpr platform::Vector2 kTitleOffset{0.0f, 200.0f};
inline constexpr platform::Vector2 kStartingLabelOffset{0.0f, -300.0f};

// Names of the start-up scenes' objects that tests and other scenes look for.
inline constexpr const char* kConsentObjectName = "CV_GoogleConsent";
inline constexpr const char* kConsentCanvasName = "Canvas_Consent";
inline constexpr const char* kLoadingCanvasName = "Canvas_Loading";
inline constexpr const char* kLoadingBarName = "LoadingBar";
inline constexpr const char* kSceneLoaderName = "SceneLoader";
inline constexpr const char* kSkinsOrderName = "SkinsOrderManager";

// The wing of the start-up scenes (consent and loading): what their builders keep between loads. It
// stands on the services and mediation wings.
struct StartupAssets {
    // The persistent services are made once per database, however often the scenes that make them
    // load: a second mediation manager or ads bridge would take over the first one's subscriptions
    // before removing itself.
    bool servicesMade = false;
    bool remoteConfigMade = false;
};

}  // namespace content
