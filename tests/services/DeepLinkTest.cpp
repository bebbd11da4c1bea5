/*
 * Drives Main, the listener for Singular deep links, against simulated SDKs and checks what a link
 * leaves behind: the static ISINCENT flag, the stored CV_incentUser mark and the GameAnalytics
 * custom dimension. A link arrives either from the sdk.singular setting after some simulated time
 * or by a direct call to OnSingularLinkResolved. Results are read back from the SDK event log, the
 * message log and the stored preferences. The tests step time by hand, so delayed work shows up
 * after StepFrames or Advance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MainThread.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/singular/Singular.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/Settings.h"
#include "services/CV_SingularKeepInScenes.h"
#include "services/CV_SingularMain.h"
#include "tests/support/EngineFixture.h"

namespace cv {
namespace {

using platform::GameObject;
using platform::LogSeverity;
using platform::SecurePrefs;
using platform::Settings;
using platform::sdk::EventLog;
using platform::sdk::gameanalytics::GameAnalytics;
using platform::sdk::singular::SingularLinkParams;
using platform::sdk::singular::SingularSDK;

class DeepLink : public platform::test::EngineFixture {
protected:
    // Runs one frame after adding the component so that its start-up is over when the caller gets
    // it. Settings or stored marks that start-up should see have to be in place before this call.
    Main& MakeMain() {
        auto& main = GameObject::Create("SingularSDKObject").AddComponent<Main>();
        StepFrames(1);
        return main;
    }
    // Counts attempts, not successes: a refused call is logged as well, which the retry test
    // relies on.
    size_t DimensionCalls() {
        size_t n = 0;
        for (const auto& e : EventLog::Events(GameAnalytics::kSdkName)) {
            n += e.call == "SetCustomDimension01" ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> Debug() {
        std::vector<std::string> out;
        for (const auto& line : log().Texts(LogSeverity::Message)) {
            // The prefix is 19 characters long, so substr(19) leaves the bare message:
            // "CV_SigularDeepLink:link resolved" becomes "link resolved".
            if (line.starts_with("CV_SigularDeepLink:")) {
                out.push_back(line.substr(19));
            }
        }
        return out;
    }
};

// The link the player arrives through, as the SDK delivers it: once, on the main thread.
TEST_F(DeepLink, TheIncentiveLinkMarksThePlayerForGoodAndSetsTheDimension) {
    Settings::SetOverride("sdk.singular", {{"deepLink", {{"link", "isincent"}, {"passthrough", "camp-7"}}}});
    MakeMain();
    // The frame run by MakeMain is too early for the link; the 2 s step below brings it.
    EXPECT_FALSE(Main::ISINCENT);
    Advance(2.0);
    EXPECT_TRUE(Main::ISINCENT);
    EXPECT_EQ(GameAnalytics::customDimension01(), "incentivized");
    EXPECT_EQ(Debug(), (std::vector<std::string>{
                           "register class as listener!!!",
                           "link resolved",
                           "deep link = isincent",
                           "passthrough = camp-7",
                           "isDeferred = False",
                           "set user as Incent",
                           "GA: add custom dimension: success!!!",
                       }));
    // On disk at once: a run that dies now keeps the mark.
    SecurePrefs::Reload();
    EXPECT_TRUE(SecurePrefs::GetBool("CV_incentUser"));
}

TEST_F(DeepLink, OnlyTheExactWordCounts) {
    // One listener takes all the links in turn, so a mark left by one word would also fail the
    // words after it.
    auto& main = MakeMain();
    for (const char* link :
         {"ISINCENT", "Isincent", "isincent ", " isincent", "isincent2", "xisincent", ""}) {
        SCOPED_TRACE(link);
        main.OnSingularLinkResolved(SingularLinkParams{link, "", true});
        EXPECT_FALSE(Main::ISINCENT);
        EXPECT_FALSE(SecurePrefs::HasKey("CV_incentUser"));
        EXPECT_EQ(DimensionCalls(), 0u);
    }
}

TEST_F(DeepLink, AMarkedPlayerIsNotListenedForAgain) {
    // Stored before MakeMain, because the mark is looked up at start-up. A marked player's start
    // writes no debug line, not even the one about registering as listener.
    SecurePrefs::SetBool("CV_incentUser", true);
    MakeMain();
    EXPECT_TRUE(Main::ISINCENT);
    for (const auto& e : EventLog::Events(SingularSDK::kSdkName)) {
        EXPECT_NE(e.call, "SetLinkHandler");
    }
    EXPECT_TRUE(Debug().empty());
}

// The dimension is retried 1 s apart, at most three times after the first attempt.
TEST_F(DeepLink, ARefusedDimensionIsRetriedThreeTimesASecondApart) {
    struct Case {
        const char* name;
        int failures;  // attempts the SDK refuses before it takes the dimension
        size_t calls;
        std::string last;
    };
    const Case cases[] = {
        {"taken at the second try", 2, 3, "GA: add custom dimension: success!!! After RETRY"},
        {"never taken", 100, 4, "GA:Retry add custom Dimension:stops because too many tries!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        auto& main = MakeMain();
        // Set before the link comes in, since the first attempt is made inside
        // OnSingularLinkResolved itself.
        GameAnalytics::failures().Fail(GameAnalytics::Call::CustomDimension);
        main.OnSingularLinkResolved(SingularLinkParams{"isincent", "", false});
        // When each attempt is made, in seconds after the first.
        std::vector<double> at{0.0};
        double now = 0.0;
        for (int frame = 0; frame < 8 * 30; ++frame) {
            // With failures = 2, the first attempt and the retry at 1 s are refused; the count is
            // then 2, the SDK is switched to accept, and the retry at 2 s is the third and last
            // call. With 100 the switch is never reached, so the calls end at 1 + 3 = 4.
            if (static_cast<int>(DimensionCalls()) >= c.failures) {
                GameAnalytics::failures().Succeed(GameAnalytics::Call::CustomDimension);
            }
            StepFrames(1);
            now += kFrameDelta;
            if (DimensionCalls() > at.size()) {
                at.push_back(now);
            }
        }
        ASSERT_EQ(at.size(), c.calls);
        for (size_t i = 1; i < at.size(); ++i) {
            // Retries fall on frame boundaries, hence a tolerance of one and a half frames around
            // the second.
            EXPECT_NEAR(at[i] - at[i - 1], 1.0, 1.5 * kFrameDelta) << i;
        }
        EXPECT_EQ(Debug().back(), c.last);
        EXPECT_TRUE(Main::ISINCENT);
        EXPECT_FALSE(main.Corutine_SetGADimension.IsRunning());
    }
}

// A handler left with the SDK after its object is gone does nothing.
TEST_F(DeepLink, ALinkAfterTheListenerIsGoneIsDropped) {
    // The 1 s latency leaves room to destroy the listener after it has registered and before the
    // link is due; the 2 s step then passes the delivery time.
    Settings::SetOverride("sdk.singular", {{"deepLink", {{"link", "isincent"}, {"latencySeconds", 1.0}}}});
    auto& main = MakeMain();
    GameObject::Destroy(main.gameObject());
    Advance(2.0);
    EXPECT_FALSE(Main::ISINCENT);
    EXPECT_FALSE(SecurePrefs::HasKey("CV_incentUser"));
}

TEST_F(DeepLink, TheAttributionObjectIsKeptAcrossScenesOnceOnly) {
    auto& first = GameObject::Create("SingularSDKObject").AddComponent<CV_SingularKeepInScenes>();
    EXPECT_TRUE(first.gameObject().persistent());
    auto& copy = GameObject::Create("SingularSDKObject").AddComponent<CV_SingularKeepInScenes>();
    // A Ref can still be asked about its object after destruction, while the plain reference copy
    // must not be used past the next frame.
    const platform::Ref<GameObject> copyObject = copy.gameObject().ref();
    StepFrames(1);
    EXPECT_TRUE(copyObject.destroyed());
    EXPECT_EQ(CV_SingularKeepInScenes::instance.get(), &first);
}

}  // namespace
}  // namespace cv
