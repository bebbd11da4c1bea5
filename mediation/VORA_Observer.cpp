#include "mediation/VORA_Observer.h"

namespace vora {

// Not written yet.
void VORA_Observer::Awake() {}
void VORA_Observer::OnEnable() {}
void VORA_Observer::OnDisable() {}
void VORA_Observer::OnDestroy() {}
void VORA_Observer::OnApplicationPause(bool) {}

}  // namespace vora
