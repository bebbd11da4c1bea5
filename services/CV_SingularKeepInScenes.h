#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ResetRegistry.h"

namespace cv {

// Keeps the object that carries the attribution client alive across scene loads, one copy only: a
// later copy destroys its own object at creation.
class CV_SingularKeepInScenes : public platform::Component {
public:
    static inline platform::Ref<CV_SingularKeepInScenes> instance;

    void Awake() override;

private:
    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("CV_SingularKeepInScenes", [] { instance = nullptr; });
};

}  // namespace cv
