/*
 * Checks two analytics facades, GameAnalytics and FirebaseAnalytics, by the entries their calls
 * leave in EventLog. Arguments are compared mostly as dumped JSON text, so names, values and key
 * order are all pinned. The facades and the log are static, so the fixture resets them before and
 * after each test. Calls are made to fail through failures(), and the tests then look at the
 * exception, the recorded error and the state that was left behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/sdk/EventLog.h"
#include "platform/sdk/firebase/FirebaseAnalytics.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"

namespace platform::sdk {
namespace {

using firebase::FirebaseAnalytics;
using gameanalytics::GAAdAction;
using gameanalytics::GAAdType;
using gameanalytics::GameAnalytics;
using gameanalytics::GAProgressionStatus;

class AnalyticsSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventLog::SetFilePath("");
        EventLog::SetCaptureEnabled(true);
        EventLog::Clear();
        // Reset clears the failure switches as well, so a kind left failing by one test can't
        // throw in the next.
        GameAnalytics::Reset();
        FirebaseAnalytics::Reset();
    }
    void TearDown() override {
        GameAnalytics::Reset();
        FirebaseAnalytics::Reset();
        EventLog::Clear();
        // nullopt ends the explicit choice of a file, so later entries go to the data folder's
        // file again.
        EventLog::SetFilePath(std::nullopt);
    }
};

// One row of the call table. The lambda makes the call, the kind names the switch that has to stop
// it, and the two expected texts must match every entry the call leaves.
struct GaCase {
    const char* what;
    GameAnalytics::Call kind;
    std::function<void()> call;
    const char* expectedCall;
    const char* expectedArgs;  // JSON, keys in call order
};

TEST_F(AnalyticsSdkTest, GameAnalyticsRecordsEachCallAndFailsPerKind) {
    const GaCase cases[] = {
        {"progression without score", GameAnalytics::Call::Progression,
         [] { GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "Level 003"); },
         "NewProgressionEvent", R"({"status":"Start","progression01":"Level 003"})"},
        {"progression with score", GameAnalytics::Call::Progression,
         [] { GameAnalytics::NewProgressionEvent(GAProgressionStatus::Fail, "Level 012", 0); },
         "NewProgressionEvent", R"({"status":"Fail","progression01":"Level 012","score":0})"},
        {"design", GameAnalytics::Call::Design,
         [] { GameAnalytics::NewDesignEvent("Used Perk:undo:Level 001"); }, "NewDesignEvent",
         R"({"eventName":"Used Perk:undo:Level 001"})"},
        {"business", GameAnalytics::Call::Business,
         [] { GameAnalytics::NewBusinessEvent("USD", 199, "coupons", "pack_1", "store"); },
         "NewBusinessEvent",
         R"({"currency":"USD","amount":199,"itemType":"coupons","itemId":"pack_1","cartType":"store"})"},
        {"ad", GameAnalytics::Call::Ad,
         [] { GameAnalytics::NewAdEvent(GAAdAction::Show, GAAdType::RewardedVideo, "max", "undo"); },
         "NewAdEvent",
         R"({"adAction":"Show","adType":"RewardedVideo","adSdkName":"max","adPlacement":"undo"})"},
    };
    // Each row makes its call three times: working, switched to fail, and working again. The
    // failing call still leaves an entry with its full arguments, hence three entries, of which
    // only the middle one has an error. The rows with and without a score show that a score of 0
    // is written and not taken for a missing one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EventLog::Clear();
        c.call();
        GameAnalytics::failures().Fail(c.kind, "GA down");
        try {
            // A call that returns normally would skip the catch block, so the missing exception
            // has to be reported by hand.
            c.call();
            ADD_FAILURE() << "no throw";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "GA down");
        }
        GameAnalytics::failures().Succeed(c.kind);
        c.call();

        const auto events = EventLog::Events(GameAnalytics::kSdkName);
        // An ASSERT, because the indexing below would run past the end of a shorter list.
        ASSERT_EQ(events.size(), 3u);
        for (const auto& e : events) {
            EXPECT_EQ(e.call, c.expectedCall);
            EXPECT_EQ(e.args.dump(), c.expectedArgs);
        }
        EXPECT_EQ(events[0].error, "");
        EXPECT_EQ(events[1].error, "GA down");
        EXPECT_EQ(events[2].error, "");
    }
}

TEST_F(AnalyticsSdkTest, OneFailingKindLeavesTheOthersWorking) {
    GameAnalytics::failures().Fail(GameAnalytics::Call::Design);
    EXPECT_THROW(GameAnalytics::NewDesignEvent("x"), std::runtime_error);
    EXPECT_NO_THROW(GameAnalytics::NewProgressionEvent(GAProgressionStatus::Complete, "Level 001"));
    EXPECT_NO_THROW(GameAnalytics::NewAdEvent(GAAdAction::Show, GAAdType::Interstitial, "max", "win"));
    // Reset alone must bring the Design kind back, with no call to Succeed.
    GameAnalytics::Reset();
    EXPECT_NO_THROW(GameAnalytics::NewDesignEvent("x"));
}

TEST_F(AnalyticsSdkTest, FirebaseCollectionSwitchDecidesWhetherEventsAreCollected) {
    // Collection is off after a reset. The event is still recorded, marked as not collected,
    // rather than dropped.
    FirebaseAnalytics::LogEvent("early");
    FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
    FirebaseAnalytics::LogEvent("level_up", {{"level", 12}, {"ratio", 0.5}, {"who", "me"}});
    FirebaseAnalytics::SetAnalyticsCollectionEnabled(false);
    FirebaseAnalytics::LogEvent("late");

    const auto events = EventLog::Events(FirebaseAnalytics::kSdkName);
    // Three events and two switch calls make five entries, so index 3 is the call that turned
    // collection off and index 4 is the late event.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].args.dump(), R"({"name":"early","parameters":{},"collected":false})");
    EXPECT_EQ(events[1].args.dump(), R"({"enabled":true})");
    EXPECT_EQ(events[2].args.dump(),
              R"({"name":"level_up","parameters":{"level":12,"ratio":0.5,"who":"me"},"collected":true})");
    // A whole number stays an integer, even next to a double and a string in the same parameter
    // list.
    EXPECT_TRUE(events[2].args["parameters"]["level"].is_number_integer());
    EXPECT_EQ(events[4].args["collected"], false);
}

TEST_F(AnalyticsSdkTest, FirebaseFailingCallThrowsRecordsAndChangesNothing) {
    // These two calls work and give the failing ones below something they could wrongly overwrite.
    // They are entries 0 and 1, so the errors start at index 2.
    FirebaseAnalytics::SetUserId("first");
    FirebaseAnalytics::SetUserProperty("behaviour", "organic");
    FirebaseAnalytics::failures().Fail(FirebaseAnalytics::Call::SetUserId, "no id");
    FirebaseAnalytics::failures().Fail(FirebaseAnalytics::Call::SetUserProperty, "no prop");
    FirebaseAnalytics::failures().Fail(FirebaseAnalytics::Call::SetCollectionEnabled, "no switch");
    FirebaseAnalytics::failures().Fail(FirebaseAnalytics::Call::LogEvent, "no event");

    EXPECT_THROW(FirebaseAnalytics::SetUserId("second"), std::runtime_error);
    EXPECT_THROW(FirebaseAnalytics::SetUserProperty("behaviour", "incentivized"), std::runtime_error);
    EXPECT_THROW(FirebaseAnalytics::SetAnalyticsCollectionEnabled(true), std::runtime_error);
    EXPECT_THROW(FirebaseAnalytics::LogEvent("level_up"), std::runtime_error);

    // A call that throws must leave the old value in place: the user id stays "first", the
    // property stays "organic" and collection stays off.
    EXPECT_EQ(FirebaseAnalytics::userId(), "first");
    EXPECT_EQ(FirebaseAnalytics::userProperty("behaviour"), "organic");
    EXPECT_FALSE(FirebaseAnalytics::analyticsCollectionEnabled());
    const auto events = EventLog::Events(FirebaseAnalytics::kSdkName);
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[2].error, "no id");
    EXPECT_EQ(events[3].error, "no prop");
    EXPECT_EQ(events[4].error, "no switch");
    EXPECT_EQ(events[5].error, "no event");
    // The failed switch call left collection off, and the failed event is recorded with that
    // state.
    EXPECT_EQ(events[5].args["collected"], false);

    // Reset has to clear the stored values and the failure switches alike, so the next SetUserId
    // works.
    FirebaseAnalytics::Reset();
    EXPECT_EQ(FirebaseAnalytics::userId(), "");
    EXPECT_EQ(FirebaseAnalytics::userProperty("behaviour"), "");
    EXPECT_NO_THROW(FirebaseAnalytics::SetUserId("third"));
}

}  // namespace
}  // namespace platform::sdk
