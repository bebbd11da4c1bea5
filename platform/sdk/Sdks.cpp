#include "platform/sdk/Sdks.h"

#include "platform/sdk/firebase/FirebaseAnalytics.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"

namespace platform::sdk {

void CreateSdks() {
    (void)gameanalytics::GameAnalytics::simulation();
    (void)firebase::FirebaseAnalytics::simulation();
}

}  // namespace platform::sdk
