#pragma once

#include "platform/core/Component.h"

namespace vora {

// A development panel's handlers: seed the ad data file with test values, clear the banner or
// interstitial SDK strings, show or hide the banner.
class TestingScript : public platform::Component {
public:
    void InitializeVORAData();
    void DestroyBanner();
    void DestroyInterstitial();
    void ShowBannerOnLoad(bool show);
    void HideBanner();
};

}  // namespace vora
