#include "content/startup/ConsentFlow.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/timing/DelayedCall.h"

namespace content {

// Until the consent components exist the start-up screen only waits for its time.
void AddConsentFlow(AssetDatabase&, platform::GameObject& object, std::function<void()> loadNextScene) {
    platform::Delay(kDelayToShowConsentPopup, std::move(loadNextScene), platform::TimeKind::Real, &object);
}

}  // namespace content
