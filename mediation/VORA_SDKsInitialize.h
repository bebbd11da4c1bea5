#pragma once

#include <cstdint>

#include "platform/core/ResetRegistry.h"

namespace vora {

// Initialises the configured SDKs one after another, in the order of Status::VORA_SDKs; the next
// starts only once the previous one's success has passed through the hub and the listeners.
class VORA_SDKsInitialize {
public:
    // SDKs that have reported success; also the list index of the SDK being initialised.
    static inline std::int32_t numberOfSDKsInitialized = 0;

    // Queues one initialisation step and returns.
    static void Init();

    static void Reset();

    VORA_SDKsInitialize() = delete;

private:
    static void Step();
    static void StartMax();
    static void StartLevelPlay();
    // LevelPlay's two initialisation callbacks leave together, from whichever thread reports first.
    static void UnsubscribeLevelPlay();

    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("vora::VORA_SDKsInitialize", [] { Reset(); });
};

}  // namespace vora
