#include <gtest/gtest.h>

#include "platform/core/ResetRegistry.h"
#include "services/CV_FirebaseInit.h"
#include "services/CV_Logs.h"
#include "tests/support/EngineFixture.h"

namespace cv {
namespace {

// The services' process-wide switches go back to their start values with the process reset that
// the test fixture runs, so that one test's switches never leak into the next.
class ServicesProcessReset : public platform::test::EngineFixture {};

TEST_F(ServicesProcessReset, SwitchesAndFlagsReturnToTheirStartValues) {
    CV_Logs::debugLogs = true;
    CV_FirebaseInit::isFirebaseAnalyticsInitialized = true;
    CV_FirebaseInit::isFirebaseRemoteConfigInitialized = true;
    platform::ResetRegistry::ResetAll();
    EXPECT_FALSE(CV_Logs::debugLogs.load());
    EXPECT_FALSE(CV_FirebaseInit::isFirebaseAnalyticsInitialized.load());
    EXPECT_FALSE(CV_FirebaseInit::isFirebaseRemoteConfigInitialized.load());
}

}  // namespace
}  // namespace cv
