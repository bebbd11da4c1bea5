#pragma once

#include <string>

#include "platform/core/Math.h"

namespace game {

class Slice;

// What a container needs from the piece dealer when an undo puts slices back: a pooled slice
// with the given one-digit slot id, switched on at the position, at scale 1 and shown. The
// dealer implements it; the container only knows this much of it, which keeps the board free
// of the piece slots.
class UndoSliceSource {
public:
    virtual ~UndoSliceSource() = default;
    // nullptr when no slice could be made (no pool in this scene).
    virtual Slice* CreateUndoPieceInContainer(const std::string& id, platform::Vector3 position) = 0;
};

}  // namespace game
