#include "platform/log/AsciiText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace platform::ascii {
namespace {

using namespace std::string_literals;

// The callers that used to ask std::isspace now ask IsSpace: in the C locale the program runs in,
// the two agree on every byte, so none of them can tell.
TEST(AsciiText, SpaceIsTheCLocalesWhiteSpaceOnEveryByte) {
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(IsSpace(c), std::isspace(b) != 0) << "byte " << b;
        EXPECT_EQ(IsBlank(std::string(1, c)), std::isspace(b) != 0) << "byte " << b;
    }
}

// The two meanings of blank differ exactly on the vertical tab and the form feed; neither takes a
// no-break space or a NUL byte.
TEST(AsciiText, BlankAndLineBlankDifferOnlyOnVerticalTabAndFormFeed) {
    const struct {
        std::string text;
        bool blank;
        bool lineBlank;
    } cases[] = {
        {"", true, true},      {" \t\r\n", true, true},  {"\v", true, false},
        {"\f", true, false},   {" \v \f ", true, false}, {"\xC2\xA0", false, false},
        {"\0"s, false, false}, {" a ", false, false},    {"null", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(IsBlank(c.text), c.blank);
        EXPECT_EQ(IsLineBlank(c.text), c.lineBlank);
    }
    EXPECT_TRUE(IsLineSpace('\n'));
    EXPECT_FALSE(IsLineSpace('\v'));
    EXPECT_FALSE(IsLineSpace('\0'));
}

TEST(AsciiText, LowerChangesOnlyAsciiCapitals) {
    EXPECT_EQ(Lower("AdMob GOOGLE bottom"), "admob google bottom");
    EXPECT_EQ(Lower("@[`{ 09"), "@[`{ 09");
    // The bytes of "É" (C3 89) and a lone 0xC9 stay as they are.
    EXPECT_EQ(Lower("\xC3\x89T\xC9"), "\xC3\x89t\xC9");
    EXPECT_EQ(Lower(""), "");
}

}  // namespace
}  // namespace platform::ascii
