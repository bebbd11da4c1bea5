#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Session.h"
#include "platform/core/ResetRegistry.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/storage/Application.h"
#include "platform/storage/Settings.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The program's start up to the game, traced by the flag or by the setting, or not at all.
class TraceRun : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderrEnabled(false);
        platform::ResetRegistry::ResetAll();
        platform::Log::AddSink(capture_);
    }
    void TearDown() override {
        platform::Log::RemoveSink(capture_);
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
    }

    // The trace lines of a 12-second run with these extra arguments, and the secret settings' values
    // of that run.
    std::vector<std::string> Run(std::vector<std::string> extra) {
        // Each run as a fresh process would make it.
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
        std::vector<std::string> args = {"--headless",
                                         "--seconds",
                                         "12",
                                         "--seed",
                                         "3",
                                         "--data-dir",
                                         scratch_.Path("data-" + std::to_string(runs_++))};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto parsed = app::ParseCommandLine(args);
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        {
            app::Session session(parsed.options);
            const auto length = app::RunLength::For(parsed.options);
            while (!length.Reached(session)) {
                session.Step(session.FrameDelta());
            }
            secrets_ = platform::Settings::SecretValues();
        }
        std::vector<std::string> lines;
        for (const auto& e : capture_->Entries()) {
            if (e.tag == platform::Trace::kTag) {
                lines.push_back(e.text);
            }
        }
        capture_->Clear();
        return lines;
    }

    std::shared_ptr<platform::CaptureSink> capture_ = std::make_shared<platform::CaptureSink>();
    platform::test::ScratchFolder scratch_{"slicefit_trace_"};
    std::vector<std::string> secrets_;
    int runs_ = 0;
};

bool AnyStartsWith(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const auto& l : lines) {
        if (l.rfind(prefix, 0) == 0) {
            return true;
        }
    }
    return false;
}

TEST_F(TraceRun, TheFlagOrTheSettingTracesEveryKindAndTheSessionEndsWithItOff) {
    const std::string settings = scratch_.Path("trace.json");
    { std::ofstream(settings) << R"({"log.trace": true})"; }
    const std::vector<std::vector<std::string>> ways = {{"--trace"}, {"--settings", settings}};
    for (const auto& way : ways) {
        const std::vector<std::string> lines = Run(way);
        for (const char* kind : {"channel ", "machine ", "dispatch <- ", "sdk "}) {
            EXPECT_TRUE(AnyStartsWith(lines, kind)) << way[0] << ": no line of " << kind;
        }
        // Who queued each hop, and which SDK answered what, by name.
        EXPECT_TRUE(AnyStartsWith(lines, "dispatch <- VORA_SDKsInitialize::")) << way[0];
        EXPECT_TRUE(AnyStartsWith(lines, "sdk max answers OnSdkInitializedEvent")) << way[0];
        EXPECT_TRUE(AnyStartsWith(lines, "machine GameStateMachine: ")) << way[0];
        ASSERT_FALSE(secrets_.empty());
        for (const auto& line : lines) {
            for (const auto& secret : secrets_) {
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
            }
        }
        EXPECT_FALSE(platform::Trace::On()) << way[0];
    }
    EXPECT_TRUE(Run({}).empty());
}

}  // namespace
