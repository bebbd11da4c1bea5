#include "platform/sdk/Sdks.h"

#include "platform/sdk/firebase/FirebaseAnalytics.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"

namespace platform::sdk {

void CreateSdks() {
    (void)gameanalytics::GameAnalytics::simulation();
    (void)firebase::FirebaseAnalytics::simulation();
    (void)max::MaxSdk::simulation();
    (void)levelplay::LevelPlay::simulation();
}

}  // namespace platform::sdk
