#include "mediation/VORA_SDKsInitialize.h"

namespace vora {

// Not written yet.
void VORA_SDKsInitialize::Init() {}
void VORA_SDKsInitialize::Reset() {}

}  // namespace vora
