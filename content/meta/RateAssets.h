#pragma once

#include <memory>

#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/ValueList.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"

namespace content {

// The rating prompt's shared assets: its three commands, the stars chosen and the minimum that
// leads to the store's review, the levels at which it may show, and the star pictures. The
// prompt's manager is a scene component (content/meta/RateBuilder).
struct RateAssets {
    // Commands without payload: nothing is kept, so a later listener replays none.
    platform::VoidEventChannel ShowRatePopup{"ShowRatePopup"};
    platform::VoidEventChannel HideRatePopUp{"HideRatePopUp"};
    platform::VoidEventChannel SetUserUI{"SetUserUI"};

    platform::GameObjectVariable ratePanel{"ratePanel", platform::Ref<platform::GameObject>()};
    platform::IntVariable starsRate{"starsRate", 0};
    platform::IntVariable minRequiredStars{"minRequiredStars", 4};
    // The second level, then two later ones: early enough to catch a player who likes the game,
    // and at most three asks. The last entry ends the asking.
    platform::ValueList<int> levelsIndexWhereToShowRate{{2, 5, 10}};

    // A gold star and a pale one.
    std::shared_ptr<const platform::Sprite> starON{platform::Sprite::Named("star_full")};
    std::shared_ptr<const platform::Sprite> starOFF{platform::Sprite::Named("star_empty")};
};

}  // namespace content
