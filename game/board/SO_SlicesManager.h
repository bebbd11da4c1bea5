#pragma once

#include "game/board/Slice.h"
#include "platform/core/GameObject.h"

namespace game {

// The pool of slice objects: made at load under one parent, handed out switched off, grown by
// one copy when every slice is in use, never shrunk. Every wedge on screen is one of these.
class SO_SlicesManager {
public:
    platform::Prefab sliceTemplate;
    int numberOfSlices = 0;
    // The pool's parent object, "Pooling_Slices", at the root of the game scene.
    platform::Ref<platform::GameObject> pooling;
    // Every slice of the pool, in creation order.
    SliceValueList* slicesList = nullptr;

    // Load phase: a new pool of numberOfSlices copies (the previous scene's pool is gone).
    void LoadSlicesPooling();
    // A switched-off slice object: the caller sets its startPosition, activates it, then shows it.
    // Returns nullptr only when the pool was never loaded in this scene.
    platform::GameObject* GetASlice();
    // A level's set-up: every pooled slice off.
    void DisableAllSlices();

private:
    platform::GameObject& AddCopy(platform::Transform& parent);
};

}  // namespace game
