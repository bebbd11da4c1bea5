/*
 * Checks the log's severity filter, its literal text, colour tags, hex parsing and concurrent
 * writes. Sinks and the minimum severity belong to the static log and outlive a test, so the
 * fixture attaches a capture sink before each of its tests and afterwards detaches it and puts the
 * severity back. The colour tag and hex tests call plain functions and need no fixture.
 */
#include "platform/log/Hex.h"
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
        // A test may have raised the minimum; left raised, it would make the next test that logs
        // at Message capture nothing.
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
    // An entry equal to the minimum is kept, so only the Message is dropped.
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

// A colour tag is part of the logged text, which may come from anywhere: a malformed one shows in the
// default colour instead of throwing out of the log call (or misreading a partial number).
TEST(LogColorTags, MalformedHexColoursFallBackToTheDefaultColour) {
    // The first six have the right length of six characters and fail on what they contain; the
    // last two fail on length.
    for (const char* tag : {"<color=#GGGGGG>", "<color=#12345G>", "<color=#-12345>", "<color=# 12345>",
                            "<color=#+12345>", "<color=#0x1234>", "<color=#>", "<color=#1234567>"}) {
        SCOPED_TRACE(tag);
        std::string ansi;
        ASSERT_NO_THROW(ansi = ColorTagsToAnsi(std::string(tag) + "x</color>"));
        EXPECT_EQ(ansi, "\x1b[39mx\x1b[0m");
    }
}

TEST(Hex, DigitsAndRunsOfDigits) {
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('9'), 9);
    EXPECT_EQ(HexDigitValue('a'), 10);
    EXPECT_EQ(HexDigitValue('F'), 15);
    // '/', ':', '@', '`', 'G' and 'g' sit right beside the digit and letter ranges in ASCII, so a
    // range check that is off by one shows here.
    for (char c : {'g', 'G', ' ', '-', '+', 'x', '\0', '/', ':', '@', '`'}) {
        EXPECT_EQ(HexDigitValue(c), -1) << static_cast<int>(c);
    }
    EXPECT_EQ(ParseHex("FF0080"), 0xFF0080u);
    EXPECT_EQ(ParseHex("ffffffff"), 0xFFFFFFFFu);
    for (const char* bad : {"", "fffffffff", "-1", " 1", "1 ", "0x1", "g"}) {
        EXPECT_FALSE(ParseHex(bad).has_value()) << bad;
    }
}

TEST_F(LogTest, ConcurrentWritersLoseNoEntry) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                Log::Message("line");
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    // 8 threads times 200 lines. The joins come first, so no writer is still running when the
    // count is read.
    EXPECT_EQ(capture->Count(LogSeverity::Message), 1600u);
}

}  // namespace
}  // namespace platform
