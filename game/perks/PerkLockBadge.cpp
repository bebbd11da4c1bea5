#include "game/perks/PerkLockBadge.h"

#include "game/perks/PerkManager.h"
#include "platform/core/GameObject.h"

namespace game {

void PerkLockBadge::Update() {
    platform::GameObject* object = badge.get();
    if (object == nullptr || perk == nullptr) {
        return;
    }
    const bool locked = perk->WaitsForTutorial();
    if (object->activeSelf() != locked) {
        object->SetActive(locked);
    }
}

}  // namespace game
