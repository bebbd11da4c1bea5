#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        Log::AddSink(capture);
    }
    void TearDown() override {
        Log::RemoveSink(capture);
        Log::SetMinimumSeverity(LogSeverity::Message);
    }
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
};

TEST_F(LogTest, FilterDropsLessSevereEntriesForEveryWriter) {
    Log::SetMinimumSeverity(LogSeverity::Warning);
    Log::Message("quiet");
    Log::Warning("loud", "TAG");
    Log::Error("louder");
    auto entries = capture->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].severity, LogSeverity::Warning);
    EXPECT_EQ(entries[0].tag, "TAG");
    EXPECT_EQ(entries[1].text, "louder");
}

TEST_F(LogTest, TextIsDataNotAFormat) {
    Log::Message("%s %n {} 100%");
    EXPECT_EQ(capture->Texts().at(0), "%s %n {} 100%");
}

TEST(LogColorTags, StrippedOrTurnedIntoAnsi) {
    EXPECT_EQ(StripColorTags("<color=red>Board : </color>x <b>y</b>"), "Board : x <b>y</b>");
    EXPECT_EQ(StripColorTags("a < b > c"), "a < b > c");
    EXPECT_EQ(ColorTagsToAnsi("<color=green>ok</color>"), "\x1b[32mok\x1b[0m");
    EXPECT_EQ(ColorTagsToAnsi("<color=#FF0080>x</color>"), "\x1b[38;2;255;0;128mx\x1b[0m");
}

TEST_F(LogTest, ConcurrentWritersLoseNoEntry) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                Log::Message("line");
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(capture->Count(LogSeverity::Message), 1600u);
}

}  // namespace
}  // namespace platform
