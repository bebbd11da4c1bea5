#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace platform::test {

// The object named `name` at or below `object`, depth first in sibling order; nullptr when none.
inline GameObject* Below(GameObject& object, const std::string& name) {
    if (object.name() == name) {
        return &object;
    }
    for (int i = 0; i < object.transform().childCount(); ++i) {
        if (GameObject* found = Below(object.transform().GetChild(i).gameObject(), name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace platform::test
