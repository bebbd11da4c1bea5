#pragma once

#include <string_view>

#include "platform/assets/Condition.h"
#include "platform/assets/SceneEvent.h"
#include "platform/assets/SharedVariable.h"
#include "platform/core/Component.h"

namespace cv {

// Switches the user interface between its ads and no-ads layouts and creates the fair-play gate.
// Sits on the ads bridge's object.
class CanvasADS_Handler : public platform::Component {
public:
    // The resource path of the fair-play gate's template.
    static constexpr std::string_view kFairPlayResource = "Fairplay/CV_Fairplay";

    // The fair-play gate is allowed.
    platform::SharedVariable<bool>* fairplayON = nullptr;
    platform::SceneEvent<> UE_AdsSet;
    platform::SceneEvent<> UE_NOAdsSet;

    static bool AreAdsOn();
    // Both queue their work; any thread once the dispatcher exists.
    void SetUserUI();
    void FairPlayInit();
};

// Whether the player is in the no-ads state (or, with checkDONTBought, still gets ads).
class BoughtNoAds : public platform::Condition<> {
public:
    bool checkDONTBought = false;
    bool Call() override;
};

}  // namespace cv
