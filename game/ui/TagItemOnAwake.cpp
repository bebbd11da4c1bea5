/*
 * Gives the target a Tag component built from objectTag, and adds nothing when objectTag is null.
 */
#include "game/ui/TagItemOnAwake.h"

#include "platform/assets/Tag.h"

namespace game {

void TagItemOnAwake::Awake() {
    if (!targetGO) {
        targetGO = gameObject().ref();
    }
    if (objectTag != nullptr) {
        targetGO->AddComponent<platform::Tag>(*objectTag);
    }
}

}  // namespace game
