#pragma once

namespace platform {

// The sorting orders of the root canvases that stay over every scene. Root canvases are drawn and hit
// by sortingOrder (Canvas.h, UI.h), so these keep the persistent overlays above any screen a scene
// builds, whichever scene is loaded and whenever the overlay was made. The SDKs' own screens (ad cards,
// purchase sheets, prompts) are no canvases: the front end draws them after the whole UI and the input
// layer offers them each tap before the UI, so they stay above all of these.
struct SortingOrder {
    // A scene's screens use orders up to this one (the HUD, popups, the level end, the store, the
    // diagnostics' read-out).
    static constexpr int kGameScreensMax = 100;
    // The fair-play screen, which blocks play while interstitials keep failing online.
    static constexpr int kFairPlayScreen = 1000;
    // The no-internet popup: above the fair-play screen, whose retry cannot work offline anyway.
    static constexpr int kNoInternetPopup = 2000;

    SortingOrder() = delete;
};

static_assert(SortingOrder::kGameScreensMax < SortingOrder::kFairPlayScreen &&
              SortingOrder::kFairPlayScreen < SortingOrder::kNoInternetPopup);

}  // namespace platform
