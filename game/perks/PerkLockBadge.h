#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class GameObject;
}

namespace game {

class PerkManager;

// Shows a perk's lock badge while the perk waits for a tutorial that has not begun, so a new player
// sees why the button does nothing; hides it once the tutorial begins and while the perk rests on
// its cool-down (its timer shows then). It only reads the perk, every frame.
class PerkLockBadge : public platform::Component {
public:
    const PerkManager* perk = nullptr;
    platform::Ref<platform::GameObject> badge;

    void Update() override;
};

}  // namespace game
