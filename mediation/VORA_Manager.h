#pragma once

#include "mediation/VORA_Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ResetRegistry.h"

namespace vora {

// The mediation's facade: one persistent component. A later duplicate destroys its own object, so
// Instance always names the first live manager (none once it is destroyed).
class VORA_Manager : public platform::Component {
public:
    static inline platform::Ref<VORA_Manager> Instance;

    // Seconds between a reward callback and the reward event, and between a rewarded video's close and
    // the skip decision; the adapters keep hearing a late reward for the latter.
    float delayReward = 0.3f;
    float delayCheckSkippedVideo = 1.0f;
    bool isPaused = false;

    void Awake() override;
    void OnDestroy() override;

    // One SDK's retry of a failed load: after `delay` seconds of real time (paused or not, in no handle,
    // so several may run at once) the loader loads that type from that SDK again. Queued; a banner type
    // does nothing.
    void ReloadAfterFail(VORA_SDKs sdk, VORA_Type type, float delay);

private:
    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("vora::VORA_Manager::Instance", [] { Instance.Reset(); });
};

}  // namespace vora
