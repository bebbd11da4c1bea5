/*
 * Checks three parts of the mediation code: the texts the log helpers write, the fixed numbers and
 * names of the enums, and the shared request status. The log tests write through Logs and read the
 * result back from the engine log the fixture exposes. Status is static and its tests assign it
 * without putting it back by hand, so each of them needs the start values when it begins.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mediation/Logs.h"
#include "mediation/Status.h"
#include "mediation/VORA_Enums.h"
#include "platform/core/ResetRegistry.h"
#include "platform/log/Log.h"
#include "tests/support/EngineFixture.h"

namespace vora {
namespace {

using platform::LogSeverity;

class LogsTest : public platform::test::EngineFixture {};

// A prefix that is empty or only whitespace is dropped together with its arrow. Any other prefix
// is written as given, without trimming: " X " with "M" becomes " X -> M". An empty message keeps
// the arrow, so "X" with "" becomes "X-> ".
TEST_F(LogsTest, WarningAndErrorTextsFromPrefixAndMessage) {
    struct Case {
        std::optional<std::string> prefix;  // nullopt: left out
        std::string message;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "M", "M"},
        {"", "M", "M"},
        {"   ", "M", "M"},
        {" \t\n", "M", "M"},
        {"X", "M", "X-> M"},
        {"VORA_Manager", "can't load", "VORA_Manager-> can't load"},
        {" X ", "M", " X -> M"},
        {"X", "", "X-> "},
        {std::nullopt, "", ""},
        // The message is data, never a format.
        {"P", "100% {0} %s", "P-> 100% {0} %s"},
    };
    for (const LogSeverity severity : {LogSeverity::Warning, LogSeverity::Error}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.expected);
            log().Clear();
            // Default arguments do not apply through a function pointer, so the prefix has to be
            // passed here even when the case leaves it out.
            auto write = severity == LogSeverity::Warning ? &Logs::Warning : &Logs::Error;
            write(c.message, c.prefix.value_or(""));
            // A left-out prefix can only be tried with a direct call. The entry written through
            // the pointer is cleared first, so that exactly one entry remains for the checks
            // below.
            if (!c.prefix) {
                log().Clear();
                severity == LogSeverity::Warning ? Logs::Warning(c.message) : Logs::Error(c.message);
            }
            const auto entries = log().Entries();
            // Stops the test on a wrong count, since entries[0] is read next.
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].severity, severity);
            EXPECT_EQ(entries[0].tag, "VORA_MAIN");
            EXPECT_EQ(entries[0].text, c.expected);
        }
    }
}

// The log is not cleared here, so the test also relies on it being empty at the start.
TEST_F(LogsTest, MessageWritesNothingWhateverItsArguments) {
    Logs::Message("M");
    Logs::Message("M", "X", "red", true);
    Logs::Message("", "", "", false);
    EXPECT_TRUE(log().Entries().empty());
}

TEST_F(LogsTest, TheEngineFilterAppliesToTheMediationLog) {
    // With the minimum at Error the warning "hidden" is dropped for good: lowering the minimum
    // later does not bring it back.
    platform::Log::SetMinimumSeverity(LogSeverity::Error);
    Logs::Warning("hidden", "X");
    Logs::Error("shown", "X");
    platform::Log::SetMinimumSeverity(LogSeverity::Warning);
    Logs::Warning("shown too", "X");
    // The minimum is set by a static call and would outlast this test, so it is put at Message
    // before leaving; at Error it would hide the warnings other tests look for.
    platform::Log::SetMinimumSeverity(LogSeverity::Message);
    EXPECT_EQ(log().Texts(), (std::vector<std::string>{"X-> shown", "X-> shown too"}));
}

// Renumbering or renaming an enumerator fails here, which protects whatever relies on the number
// or the text.
TEST(VORA_EnumsTest, ValuesAndTextsAreFixed) {
    EXPECT_EQ(static_cast<int>(VORA_SDKs::NONE), 0);
    EXPECT_EQ(static_cast<int>(VORA_SDKs::GOOGLE), 1);
    EXPECT_EQ(static_cast<int>(VORA_SDKs::LEVELPLAY), 2);
    EXPECT_EQ(static_cast<int>(VORA_SDKs::MAX), 3);
    EXPECT_EQ(static_cast<int>(VORA_Type::BANNER), 0);
    EXPECT_EQ(static_cast<int>(VORA_Type::INTERSTITIAL), 1);
    EXPECT_EQ(static_cast<int>(VORA_Type::REWARDED_VIDEO), 2);
    EXPECT_EQ(static_cast<int>(VORA_RequestStatus::NOT_REQUEST), 0);
    EXPECT_EQ(static_cast<int>(VORA_RequestStatus::IN_PROGRESS), 1);
    EXPECT_EQ(static_cast<int>(VORA_RequestStatus::FINISHED), 2);

    EXPECT_EQ(ToString(VORA_SDKs::NONE), "NULL");
    // The text of NONE is "NULL" in both directions; its own identifier is not accepted when
    // reading.
    EXPECT_EQ(kVORA_SDKsText.FromText("NULL"), VORA_SDKs::NONE);
    EXPECT_EQ(kVORA_SDKsText.FromText("NONE"), std::nullopt);
    EXPECT_EQ(ToString(VORA_SDKs::LEVELPLAY), "LEVELPLAY");
    EXPECT_EQ(ToString(VORA_Type::REWARDED_VIDEO), "REWARDED_VIDEO");
    EXPECT_EQ(ToString(VORA_RequestStatus::IN_PROGRESS), "IN_PROGRESS");
    // 9 lies outside the declared values, and such a value gives an empty text.
    EXPECT_EQ(ToString(static_cast<VORA_SDKs>(9)), "");
}

class StatusTest : public platform::test::EngineFixture {};

TEST_F(StatusTest, NumberOfSDKsCountsTheListAndIsZeroForNoneOrEmpty) {
    struct Case {
        std::optional<std::vector<VORA_SDKs>> list;
        int expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 0},
        {std::vector<VORA_SDKs>{}, 0},
        {std::vector<VORA_SDKs>{VORA_SDKs::MAX}, 1},
        {std::vector<VORA_SDKs>{VORA_SDKs::GOOGLE, VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}, 3},
    };
    for (const auto& c : cases) {
        Status::VORA_SDKs = c.list;
        EXPECT_EQ(Status::NumberOfSDKs(), c.expected);
    }
}

// Only FINISHED counts as initialised. 3 rounds of 30 frames pass in IN_PROGRESS to show that
// waiting alone does not complete it.
TEST_F(StatusTest, InitializedOnlyOnceTheChainHasFinished) {
    EXPECT_FALSE(Status::Initialized());
    Status::Request_Init_VORA = VORA_RequestStatus::IN_PROGRESS;
    // An SDK that never reports success leaves the chain in progress for good.
    for (int i = 0; i < 3; ++i) {
        StepFrames(30);
        EXPECT_FALSE(Status::Initialized());
    }
    Status::Request_Init_VORA = VORA_RequestStatus::FINISHED;
    EXPECT_TRUE(Status::Initialized());
}

TEST_F(StatusTest, EveryFieldStartsAtZeroFalseOrNoneAndTheProcessResetPutsThemBack) {
    // Run once before and once after the changes, so both checks compare against the same start
    // values.
    auto expectStart = [] {
        EXPECT_FALSE(Status::TCF);
        EXPECT_EQ(Status::Request_Init_VORA, VORA_RequestStatus::NOT_REQUEST);
        EXPECT_EQ(Status::Request_Load_Banner, VORA_RequestStatus::NOT_REQUEST);
        EXPECT_EQ(Status::Request_Load_Interstitial, VORA_RequestStatus::NOT_REQUEST);
        EXPECT_EQ(Status::Request_Load_RewardedVideo, VORA_RequestStatus::NOT_REQUEST);
        EXPECT_FALSE(Status::VORA_SDKs.has_value());
        EXPECT_EQ(Status::bannerSDK, VORA_SDKs::NONE);
        EXPECT_FALSE(Status::interstitialSDKs.has_value());
        EXPECT_FALSE(Status::rewardedVideoSDKs.has_value());
    };
    expectStart();
    // Each field leaves its start value, so one that the reset missed would show. A new field
    // needs a line here and one in expectStart.
    Status::TCF = true;
    Status::Request_Init_VORA = VORA_RequestStatus::FINISHED;
    Status::Request_Load_Banner = VORA_RequestStatus::IN_PROGRESS;
    Status::Request_Load_Interstitial = VORA_RequestStatus::FINISHED;
    Status::Request_Load_RewardedVideo = VORA_RequestStatus::IN_PROGRESS;
    Status::VORA_SDKs = std::vector<VORA_SDKs>{VORA_SDKs::MAX};
    Status::bannerSDK = VORA_SDKs::MAX;
    Status::interstitialSDKs = std::vector<VORA_SDKs>{VORA_SDKs::MAX};
    // An empty list still counts as a value, so the reset has to drop the list itself; emptying it
    // would not be enough.
    Status::rewardedVideoSDKs = std::vector<VORA_SDKs>{};
    platform::ResetRegistry::ResetAll();
    expectStart();
}

}  // namespace
}  // namespace vora
