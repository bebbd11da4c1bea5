/*
 * Calls simulation() on each SDK class and discards the result, because only the side effect is
 * wanted: the SimulatedSdk constructor registers an SDK's default settings and adds it to the
 * harness's registry.
 */
#include "platform/sdk/Sdks.h"

#include "platform/sdk/android/AndroidJava.h"
#include "platform/sdk/firebase/FirebaseAnalytics.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"
#include "platform/sdk/net/Network.h"
#include "platform/sdk/review/Review.h"
#include "platform/sdk/singular/Singular.h"
#include "platform/sdk/store/Store.h"
#include "platform/sdk/ump/Ump.h"

namespace platform::sdk {

void CreateSdks() {
    (void)gameanalytics::GameAnalytics::simulation();
    (void)firebase::FirebaseAnalytics::simulation();
    (void)max::MaxSdk::simulation();
    (void)levelplay::LevelPlay::simulation();
    (void)singular::SingularSDK::simulation();
    (void)store::Store::simulation();
    (void)net::Network::simulation();
    (void)ump::ConsentInformation::simulation();
    (void)android::AndroidBridge::simulation();
    (void)review::ReviewManager::simulation();
}

}  // namespace platform::sdk
