#pragma once

#include "platform/assets/TextConstant.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace game {

// Tags an object as it wakes, so that managers find it by tag from then on.
class TagItemOnAwake : public platform::Component {
public:
    // Its own object when unset.
    platform::Ref<platform::GameObject> targetGO;
    const platform::TextConstant* objectTag = nullptr;

    void Awake() override;
};

}  // namespace game
