/*
 * Checks text lookup and number formatting against two small language tables loaded before each
 * test. "en" is the language in force at the start and holds two keys, while "xx" holds one, so
 * switching to "xx" shows what an absent key does. The language and the record of warned keys
 * belong to Localization itself, not to an object the tests own, so their effects are read back
 * through its static calls and the fixture's log.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/ResetRegistry.h"
#include "platform/ui/Localization.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class LocalizationTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Localization::SetTable("en", {{"greeting", "Hello"}, {"adv_select", "Select a piece first!"}});
        Localization::SetTable("xx", {{"greeting", "Ahoy"}});
    }
};

TEST_F(LocalizationTest, TextsComeFromTheCurrentLanguagesTable) {
    EXPECT_EQ(Localization::language(), "en");
    EXPECT_EQ(Localization::Get("greeting"), "Hello");
    EXPECT_EQ((LocalizedString{"adv_select"}.GetLocalizedString()), "Select a piece first!");
    Localization::SetLanguage("xx");
    EXPECT_EQ(Localization::Get("greeting"), "Ahoy");
    // Has does not fall back to "en" for a key the "xx" table lacks, and asking through it leaves
    // no warning.
    EXPECT_FALSE(Localization::Has("adv_select"));
    EXPECT_EQ(log().Count(LogSeverity::Warning), 0u);
}

TEST_F(LocalizationTest, AnUnknownKeyShowsTheKeyWithOneWarningPerKey) {
    EXPECT_EQ(Localization::Get("tut_msg_99"), "tut_msg_99");
    EXPECT_EQ(Localization::Get("tut_msg_99"), "tut_msg_99");
    EXPECT_EQ(Localization::Get("other_key"), "other_key");
    // Three lookups give two warnings, because the second "tut_msg_99" adds none.
    EXPECT_EQ(log().Count(LogSeverity::Warning), 2u);
    EXPECT_TRUE(log().Contains(LogSeverity::Warning, "'tut_msg_99'"));
    EXPECT_TRUE(log().Contains(LogSeverity::Warning, "'other_key'"));
}

// The warnings are per run: the next test (a fresh process) warns again.
TEST_F(LocalizationTest, TheProcessResetForgetsTheWarningsAndTheLanguage) {
    Localization::SetLanguage("xx");
    Localization::Get("missing");
    ResetRegistry::ResetAll();
    EXPECT_EQ(Localization::language(), "en");
    Localization::Get("missing");
    // The reset does not empty the log, so 2 is one warning from before it plus one after.
    EXPECT_EQ(log().Count(LogSeverity::Warning), 2u);
    EXPECT_EQ(Localization::Get("greeting"), "Hello") << "the tables are data and stay";
}

TEST_F(LocalizationTest, NumberFormatsAreWholeNumbersOrFixedDecimalsWhateverTheLocale) {
    struct Case {
        const char* pattern;
        FormatArg arg;
        const char* text;
    };
    // Exact halves such as 2.5, 0.25 and 0.125 show the rounding rule: rounding half to even would
    // give 2, 0.2 and 0.12. The 0.1f case would print extra digits if it were simply widened to
    // double.
    const Case cases[] = {
        {"{0:0.} FPS", 59.6, "60 FPS"},
        {"{0:0.} FPS", 60.4f, "60 FPS"},
        {"{0:0.}", 2.5, "3"},  // half away from zero
        {"{0:0.}", -2.5, "-3"},
        {"{0:0.}", 0.4, "0"},
        {"{0:0.}", 999.5, "1000"},
        {"{0:0.}", 1e15, "1000000000000000"},
        {"{0:0.0}", 0.25, "0.3"},
        {"{0:0.0}", 0.04, "0.0"},
        {"{0:0.00}", 0.125, "0.13"},
        {"{0:0.00}", 2.675, "2.68"},  // rounded on its 15 significant digits, as the runtime does
        {"{0:0.0}", std::int64_t{7}, "7.0"},
        {"{0}", std::int64_t{100}, "100"},
        {"{0}", 0.1f, "0.1"},
        {"{0}", std::string("text"), "text"},
        {"Deck does not have 100 elements after shuffling. It has {0} elements.", std::int64_t{99},
         "Deck does not have 100 elements after shuffling. It has 99 elements."},
        {"{{0}} is {0}", std::int64_t{1}, "{0} is 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c.pattern, {c.arg}), c.text) << c.pattern;
    }
    EXPECT_EQ(log().Count(LogSeverity::Warning), 0u);
}

TEST_F(LocalizationTest, APlaceholderThatCannotBeFilledStaysAsWrittenWithAWarning) {
    // The four calls fail for different reasons: an index past the single argument, an unsupported
    // format, text under a number format, and a missing closing brace.
    EXPECT_EQ(Format("{1} left", {std::int64_t{1}}), "{1} left");
    EXPECT_EQ(Format("{0:N2}", {1.0}), "{0:N2}");
    EXPECT_EQ(Format("{0:0.}", {std::string("x")}), "{0:0.}");
    EXPECT_EQ(Format("open {0", {1.0}), "open {0");
    EXPECT_EQ(log().Count(LogSeverity::Warning), 4u);
}

}  // namespace
}  // namespace platform
