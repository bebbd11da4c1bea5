#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ResetRegistry.h"

namespace vora {

// Exists once the mediation is initialised: forwards application pause and resume to LevelPlay while
// it serves an ad type, and when disabled (at the end of the process) unsubscribes every SDK and
// package listener.
class VORA_Observer : public platform::Component {
public:
    static inline platform::Ref<VORA_Observer> Instance;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("vora::VORA_Observer::Instance", [] { Instance.Reset(); });
};

}  // namespace vora
