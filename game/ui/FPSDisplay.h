#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ResetRegistry.h"

namespace platform {
class Text;
}

namespace game {

// Shows a smoothed frame rate. One instance lives across scene loads: the first to wake keeps its
// object for good, and any later one (the next load of the scene that made it) destroys its own.
// Put it on the root of its own objects, since persistence and that destruction take the whole
// hierarchy.
class FPSDisplay : public platform::Component {
public:
    platform::Ref<platform::Text> fpsText;
    // The smoothed frame time in seconds.
    float deltaTime = 0.0f;

    static inline platform::Ref<FPSDisplay> Instance;
    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("FPSDisplay instance", [] { Instance.Reset(); });

    void Awake() override;
    void Update() override;
};

}  // namespace game
