#include "platform/log/EscapeForLog.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using namespace std::string_literals;

TEST(EscapeForLog, ControlBytesAndBrokenUtf8AreEscapedAndNothingElseChanges) {
    const struct {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"plain text, quotes and backslashes kept", R"(key "a" \x1b it's 100%)", R"(key "a" \x1b it's 100%)"},
        {"escape sequence", "\x1b[31mred\x1b[0m", R"(\x1b[31mred\x1b[0m)"},
        {"bell, tab, line breaks", "a\x07\tb\r\nc", R"(a\x07\x09b\x0d\x0ac)"},
        {"NUL inside", "a\0b"s, R"(a\x00b)"},
        {"DEL", "a\x7f", R"(a\x7f)"},
        {"valid UTF-8 of 2, 3 and 4 bytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
         "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"lone continuation byte", "a\x80z", R"(a\x80z)"},
        {"sequence cut short by text", "\xe2\x82z", R"(\xe2\x82z)"},
        {"sequence cut short by the end", "z\xf0\x9f\x98", R"(z\xf0\x9f\x98)"},
        {"overlong forms", "\xc0\xaf\xe0\x80\xaf", R"(\xc0\xaf\xe0\x80\xaf)"},
        {"surrogate", "\xed\xa0\x80", R"(\xed\xa0\x80)"},
        {"above U+10FFFF", "\xf4\x90\x80\x80\xf5\xff", R"(\xf4\x90\x80\x80\xf5\xff)"},
        {"highest valid code points kept", "\xed\x9f\xbf\xf4\x8f\xbf\xbf", "\xed\x9f\xbf\xf4\x8f\xbf\xbf"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeForLog(c.in), c.out) << c.what;
    }
    // Long texts are not cut.
    const std::string longText(5000, 'x');
    EXPECT_EQ(EscapeForLog(longText + "\x1b"), longText + R"(\x1b)");
}

}  // namespace
}  // namespace platform
