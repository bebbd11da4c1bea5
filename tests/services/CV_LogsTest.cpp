/*
 * Checks the exact text and severity that the logging helpers hand to the platform log, and the
 * zero padding of a number formatter. A capturing sink is attached before each log test, and the
 * assertions read the entries from it. Coloured output depends on a static switch that the tests
 * turn on themselves and the teardown turns off.
 */
#include "services/CV_Logs.h"

#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "services/ThreeDigit.h"

namespace cv {
namespace {

using platform::LogSeverity;
using Color = CV_Logs::LOG_COLOR;

class CV_LogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderrEnabled(false);
        platform::Log::AddSink(capture);
    }
    void TearDown() override {
        CV_Logs::debugLogs = false;
        // A sink left attached would go on collecting entries from later tests.
        platform::Log::RemoveSink(capture);
        platform::Log::SetMinimumSeverity(LogSeverity::Message);
    }
    std::shared_ptr<platform::CaptureSink> capture = std::make_shared<platform::CaptureSink>();
};

TEST_F(CV_LogsTest, EachColourWrapsPrefixAndMessageInItsTags) {
    struct Case {
        Color color;
        const char* prefix;
        const char* expected;
    };
    // Values outside the enum, here 7 and -1, give the same plain text as NONE. An empty prefix
    // leaves the tags around the message alone.
    const Case cases[] = {
        {Color::NONE, "P : ", "P : M"},
        {Color::WHITE, "P : ", "<color=white>P : M</color>"},
        {Color::GREEN, "P : ", "<color=green>P : M</color>"},
        {Color::YELLOW, "P : ", "<color=yellow>P : M</color>"},
        {Color::RED, "P : ", "<color=red>P : M</color>"},
        {Color::MAGENTA, "P : ", "<color=magenta>P : M</color>"},
        {Color::GRAY, "P : ", "<color=gray>P : M</color>"},
        {static_cast<Color>(7), "P : ", "P : M"},
        {static_cast<Color>(-1), "P : ", "P : M"},
        {Color::RED, "", "<color=red>M</color>"},
        {Color::NONE, "", "M"},
    };
    CV_Logs::debugLogs = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        capture->Clear();
        CV_Logs::Log("M", c.prefix, c.color);
        const auto entries = capture->Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].severity, LogSeverity::Message);
        EXPECT_EQ(entries[0].text, c.expected);
    }
}

TEST_F(CV_LogsTest, LogIsSilentWhileSwitchedOffAndErrorAlwaysWrites) {
    EXPECT_FALSE(CV_Logs::debugLogs.load());  // off at start
    // The range includes 7, which the colour cases treat as unknown, so that path has to respect
    // the switch too.
    for (int color = 0; color <= 7; ++color) {
        CV_Logs::Log("M", "P : ", static_cast<Color>(color));
    }
    EXPECT_TRUE(capture->Entries().empty());

    for (bool on : {false, true}) {
        CV_Logs::debugLogs = on;
        capture->Clear();
        CV_Logs::Error("M", "P : ");
        ASSERT_EQ(capture->Texts(LogSeverity::Error), std::vector<std::string>{"P : M"});
        EXPECT_EQ(capture->Entries().size(), 1u);
    }
}

TEST(ThreeDigit, PadsToThreeDigitsKeepingTheSign) {
    struct Case {
        std::int32_t value;
        const char* expected;
    };
    // The width counts digits and not the sign, so -7 becomes "-007", while longer numbers stay
    // whole. INT32_MIN has no positive counterpart in 32 bits, so negating it in that type would
    // overflow.
    const Case cases[] = {
        {0, "000"},     {7, "007"},   {42, "042"},      {999, "999"},
        {1234, "1234"}, {-7, "-007"}, {-1234, "-1234"}, {INT32_MIN, "-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ThreeDigit(c.value), c.expected) << c.value;
    }
}

}  // namespace
}  // namespace cv
