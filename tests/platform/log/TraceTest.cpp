#include "platform/log/Trace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace platform {
namespace {

class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        Log::AddSink(capture);
    }
    void TearDown() override {
        Log::RemoveSink(capture);
        Trace::SetEnabled(false);
        Trace::SetSecrets({});
    }
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
};

TEST_F(TraceTest, EachKindIsOneMessageLineTaggedTraceInItsFixedFormat) {
    Trace::SetEnabled(true);
    Trace::Channel("OnFX", Trace::Quoted("select"), 2);
    Trace::Channel("OnScoreUpdated", {}, 0);
    Trace::Machine("GamePlayStateMachine", "WAIT_TOUCH", "valid_touch", "VALID_TOUCH");
    Trace::Dispatch("VORA_Manager::ShowRewardedVideo");
    Trace::SdkAnswer("max", "OnRewardedAdReceivedRewardEvent");
    const std::vector<std::string> expected = {
        R"(channel OnFX <- "select" (2 listeners))",
        "channel OnScoreUpdated <- (0 listeners)",
        "machine GamePlayStateMachine: WAIT_TOUCH --valid_touch--> VALID_TOUCH",
        "dispatch <- VORA_Manager::ShowRewardedVideo",
        "sdk max answers OnRewardedAdReceivedRewardEvent",
    };
    EXPECT_EQ(capture->Texts(), expected);
    for (const LogEntry& e : capture->Entries()) {
        EXPECT_EQ(e.severity, LogSeverity::Message);
        EXPECT_EQ(e.tag, Trace::kTag);
    }
}

TEST_F(TraceTest, APayloadIsQuotedOnOneLineWithSecretsRedactedFirst) {
    Trace::SetSecrets({"s3cr3t", ""});
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"", R"("")"},
        {"a \"b\" \\ c", R"("a \"b\" \\ c")"},
        {"line\nnext\ttab\r\x01\x7f", R"("line\nnext\ttab\x0d\x01\x7f")"},
        {"\xC3\xA9", "\"\xC3\xA9\""},  // UTF-8 as it is
        {"key=s3cr3t;again=s3cr3t", R"("key=<redacted>;again=<redacted>")"},
        // Redacted before escaping, so a secret holding a quote is still found.
        {"s3cr3t\"", R"("<redacted>\"")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trace::Quoted(c.text), c.shown) << c.text;
    }
}

TEST_F(TraceTest, FunctionNameKeepsTheClassAndFunctionOfWhatTheCompilerSays) {
    struct Case {
        const char* compiler;
        const char* shown;
    };
    const Case cases[] = {
        {"void vora::VORA_Manager::ShowInterstitial(std::string)", "VORA_Manager::ShowInterstitial"},
        {"vora::MAX_Ad_Listeners::Subscribe()::<lambda(const std::string&, AdInfoPtr)>",
         "MAX_Ad_Listeners::Subscribe"},
        {"std::map<int, int> cv::AdsHandler::Counts() const", "AdsHandler::Counts"},
        {"void Free(int)", "Free"},
        {"void game::{anonymous}::Step()", "{anonymous}::Step"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trace::FunctionName(c.compiler), c.shown) << c.compiler;
    }
}

TEST_F(TraceTest, OffByDefault) {
    EXPECT_FALSE(Trace::On());
    Trace::SetEnabled(true);
    EXPECT_TRUE(Trace::On());
}

}  // namespace
}  // namespace platform
