#pragma once

#include "mediation/VORA_Enums.h"

namespace vora {

// Removes the banner of one SDK. A main-thread hop.
class VORA_AdDestroyer {
public:
    static void Destroy_Banner(VORA_SDKs sdk);

    VORA_AdDestroyer() = delete;
};

}  // namespace vora
