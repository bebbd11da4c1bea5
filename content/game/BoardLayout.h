#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace content {

// Where the containers stand and which touch which. Board order is the order of this list:
// undo snapshots line up with it and the tutorial points at index 4.
struct ContainerPlace {
    platform::Vector3 position;   // on the ground plane (x, 0, z)
    std::vector<int> neighbours;  // indices into the layout, each also listing this one
};

const std::vector<ContainerPlace>& BoardLayout();

// Slots per container; the dealing, the ids and the burst score all assume it.
constexpr int kCapacity = 6;

}  // namespace content
