#include "mediation/VORA_AdDestroyer.h"

namespace vora {

// Not written yet.
void VORA_AdDestroyer::Destroy_Banner(VORA_SDKs) {}

}  // namespace vora
