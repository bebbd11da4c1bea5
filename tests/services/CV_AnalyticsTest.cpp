#include "services/CV_Analytics.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/firebase/FirebaseAnalytics.h"
#include "services/CV_FirebaseInit.h"
#include "services/CV_Logs.h"

namespace cv {
namespace {

using platform::LogSeverity;
using platform::sdk::EventLog;
using platform::sdk::firebase::FirebaseAnalytics;
using platform::sdk::gameanalytics::GameAnalytics;
using Status = CV_Analytics::GAProgressionStatus;

class CV_AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderrEnabled(false);
        platform::Log::AddSink(capture);
        EventLog::SetFilePath("");
        EventLog::Clear();
        GameAnalytics::Reset();
        FirebaseAnalytics::Reset();
        // This switch is static, so TearDown sets it back to false for the tests that follow.
        CV_Logs::debugLogs = true;
        CV_FirebaseInit::isFirebaseAnalyticsInitialized = false;
    }
    void TearDown() override {
        CV_Logs::debugLogs = false;
        CV_FirebaseInit::isFirebaseAnalyticsInitialized = false;
        GameAnalytics::Reset();
        FirebaseAnalytics::Reset();
        EventLog::Clear();
        // Takes back the path set in SetUp, because the setting outlives this fixture.
        EventLog::SetFilePath(std::nullopt);
        platform::Log::RemoveSink(capture);
    }
    // Each SDK event as "sdk call args".
    static std::vector<std::string> Sent() {
        // Arguments are dumped as JSON text, so a comparison covers key order as well as values.
        std::vector<std::string> out;
        for (const auto& e : EventLog::Events()) {
            out.push_back(e.sdk + " " + e.call + " " + e.args.dump());
        }
        return out;
    }
    std::shared_ptr<platform::CaptureSink> capture = std::make_shared<platform::CaptureSink>();
};

// Level numbers are padded to three digits: 3 gives "Level 003", while 1000 stays whole. A score
// of -1 means none and is left out, but 0 and -2 are sent. A completed level adds a level_up event
// when Firebase is ready, and Undefined sends its event without a log line.
TEST_F(CV_AnalyticsTest, ProgressionLogsSendsAndReportsCompletedLevels) {
    struct Case {
        Status status;
        int level, score;
        bool firebaseReady;
        std::vector<std::string> lines;
        std::vector<std::string> sent;
    };
    const std::string ga = "gameanalytics NewProgressionEvent ";
    const Case cases[] = {
        {Status::Start,
         3,
         -1,
         true,
         {"<color=green>CV_ANALYTICS:Progression:start:Level 003</color>"},
         {ga + R"({"status":"Start","progression01":"Level 003"})"}},
        {Status::Complete,
         12,
         0,
         true,
         {"<color=yellow>CV_ANALYTICS:Progression:complete:Level 012</color>"},
         {ga + R"({"status":"Complete","progression01":"Level 012","score":0})",
          R"(firebase LogEvent {"name":"level_up","parameters":{"level":12},"collected":false})"}},
        {Status::Complete,
         12,
         40,
         false,
         {"<color=yellow>CV_ANALYTICS:Progression:complete:Level 012</color>"},
         {ga + R"({"status":"Complete","progression01":"Level 012","score":40})"}},
        {Status::Fail,
         5,
         -1,
         true,
         {"<color=red>CV_ANALYTICS:Progression:fail:Level 005</color>"},
         {ga + R"({"status":"Fail","progression01":"Level 005"})"}},
        {Status::Fail,
         1000,
         -2,
         true,
         {"<color=red>CV_ANALYTICS:Progression:fail:Level 1000</color>"},
         {ga + R"({"status":"Fail","progression01":"Level 1000","score":-2})"}},
        {Status::Undefined, 7, -1, true, {}, {ga + R"({"status":"Undefined","progression01":"Level 007"})"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.empty() ? "undefined" : c.lines[0]);
        capture->Clear();
        // Lines and events of the previous row would otherwise be compared with this one.
        EventLog::Clear();
        CV_FirebaseInit::isFirebaseAnalyticsInitialized = c.firebaseReady;
        CV_Analytics::Progression(c.status, c.level, c.score);
        EXPECT_EQ(capture->Texts(), c.lines);
        EXPECT_EQ(Sent(), c.sent);
    }
}

// For the two design events the name equals the log line without its prefix and colour tags, its
// parts joined by colons. The perk's level gets the usual padding, so 1 becomes "Level 001".
TEST_F(CV_AnalyticsTest, DesignAndBusinessEventsCarryTheirTexts) {
    CV_Analytics::UsedPerk("trash", 1);
    CV_Analytics::ItemClaimed("Gallery", "skin 004");
    CV_Analytics::IAP("USD", 3, "coupons", "com.game.coupons10", "Shop");
    EXPECT_EQ(capture->Texts(),
              (std::vector<std::string>{
                  "<color=magenta>CV_ANALYTICS:Used Perk:trash:Level 001</color>",
                  "<color=magenta>CV_ANALYTICS:Item Claimed:Gallery:skin 004</color>",
                  "<color=yellow>CV_ANALYTICS:IAP:USD:3:coupons:com.game.coupons10:Shop</color>",
              }));
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{
                  R"(gameanalytics NewDesignEvent {"eventName":"Used Perk:trash:Level 001"})",
                  R"(gameanalytics NewDesignEvent {"eventName":"Item Claimed:Gallery:skin 004"})",
                  R"(gameanalytics NewBusinessEvent {"currency":"USD","amount":3,"itemType":"coupons",)"
                  R"("itemId":"com.game.coupons10","cartType":"Shop"})",
              }));
}

// debugLogs is on here too, so the empty capture shows that a successful ad event has no line of
// its own.
TEST_F(CV_AnalyticsTest, AdEventIsSentWithoutALine) {
    CV_Analytics::ADEvent(CV_Analytics::GAAdAction::Show, CV_Analytics::GAAdType::Interstitial, "max", "win");
    EXPECT_TRUE(capture->Entries().empty());
    EXPECT_EQ(Sent(),
              std::vector<std::string>{R"(gameanalytics NewAdEvent {"adAction":"Show",)"
                                       R"("adType":"Interstitial","adSdkName":"max","adPlacement":"win"})"});
}

// An SDK exception passes through the progression, design and business calls to the caller.
// ADEvent catches it and logs an error with the action and the exception's text.
TEST_F(CV_AnalyticsTest, SdkFailuresReachTheCallerExceptForTheAdEvent) {
    for (auto kind : {GameAnalytics::Call::Progression, GameAnalytics::Call::Design,
                      GameAnalytics::Call::Business, GameAnalytics::Call::Ad}) {
        // A failure stays armed after it fires: ItemClaimed and UsedPerk both send design events,
        // and both throw from one Fail.
        GameAnalytics::failures().Fail(kind, "offline");
    }
    EXPECT_THROW(CV_Analytics::Progression(Status::Start, 1, -1), std::runtime_error);
    EXPECT_THROW(CV_Analytics::ItemClaimed("Win Screen", "skin 001"), std::runtime_error);
    EXPECT_THROW(CV_Analytics::UsedPerk("undo", 2), std::runtime_error);
    EXPECT_THROW(CV_Analytics::IAP("USD", 1, "c", "p", "t"), std::runtime_error);

    capture->Clear();
    EXPECT_NO_THROW(CV_Analytics::ADEvent(CV_Analytics::GAAdAction::Show,
                                          CV_Analytics::GAAdType::RewardedVideo, "max", "undo"));
    EXPECT_EQ(
        capture->Texts(LogSeverity::Error),
        std::vector<std::string>{"Error on sending ADEvent:Show to GameAnalytics: Exception -> offline"});

    // The level-up send is not guarded either.
    GameAnalytics::Reset();
    // GameAnalytics works again at this point, so the exception has to come from the level_up
    // send. That send needs the Firebase flag set and a Complete status.
    FirebaseAnalytics::failures().Fail(FirebaseAnalytics::Call::LogEvent, "firebase down");
    CV_FirebaseInit::isFirebaseAnalyticsInitialized = true;
    EXPECT_THROW(CV_Analytics::Progression(Status::Complete, 4, 10), std::runtime_error);
}

TEST_F(CV_AnalyticsTest, AFailedProgressionSendStillSendsTheLevelUpAndThenReachesTheCaller) {
    GameAnalytics::failures().Fail(GameAnalytics::Call::Progression, "offline");
    CV_FirebaseInit::isFirebaseAnalyticsInitialized = true;
    try {
        CV_Analytics::Progression(Status::Complete, 12, 40);
        ADD_FAILURE() << "the failure did not reach the caller";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "offline");
    }
    EXPECT_EQ(EventLog::Events("firebase").size(), 1u);
    EXPECT_EQ(Sent().back(),
              R"(firebase LogEvent {"name":"level_up","parameters":{"level":12},"collected":false})");
}

// A caller's report that fails is logged under the caller's prefix and goes no further; one that
// works logs no error. A failure that is not a std::exception is no report failure: it still
// reaches the caller.
TEST_F(CV_AnalyticsTest, ASafeReportLogsItsFailureUnderTheCallersPrefixAndGoesNoFurther) {
    CV_FirebaseInit::isFirebaseAnalyticsInitialized = true;
    int runs = 0;
    const auto start = [&runs] {
        ++runs;
        CV_Analytics::Progression(Status::Start, 3, -1);
    };
    CV_Analytics::ReportSafely(start, "level start report failed: ", "Input Handler : ");
    EXPECT_EQ(capture->Count(LogSeverity::Error), 0u);

    GameAnalytics::failures().Fail(GameAnalytics::Call::Progression, "offline");
    EXPECT_NO_THROW(CV_Analytics::ReportSafely(start, "level start report failed: ", "Input Handler : "));
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(capture->Texts(LogSeverity::Error),
              std::vector<std::string>{"Input Handler : level start report failed: offline"});

    EXPECT_THROW(CV_Analytics::ReportSafely([] { throw 7; }, "never: ", ""), int);
}

}  // namespace
}  // namespace cv
