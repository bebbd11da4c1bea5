/*
 * Feeds a table of inputs to ParseRichText and compares the resulting runs, each a piece of text
 * with an optional colour and size, then checks that StripRichText keeps the text alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/RichText.h"

namespace platform {
namespace {

TEST(RichText, ParsesColourAndSizeTagsAndKeepsEverythingElse) {
    const Color red{1.0f, 0.0f, 0.0f};
    // The last two of eight hex digits are alpha: 80 is 128 of 255.
    const Color half{0.0f, 0.0f, 1.0f, 128.0f / 255.0f};
    struct Case {
        std::string input;
        std::vector<TextRun> runs;
    };
    // A nested tag adds to what is already in force, so "y" has both the colour and the size. A
    // tag that is not honoured stays in the text and does not split the run.
    const std::vector<Case> cases = {
        {"plain", {{"plain", std::nullopt, std::nullopt}}},
        {"<color=red>NEW SCORE</color> 5",
         {{"NEW SCORE", red, std::nullopt}, {" 5", std::nullopt, std::nullopt}}},
        {"<COLOR=#0000FF80>a</color>", {{"a", half, std::nullopt}}},
        {"ab<size=60>c</size>", {{"ab", std::nullopt, std::nullopt}, {"c", std::nullopt, 60.0f}}},
        {"<color=red>x<size=20>y</size></color>", {{"x", red, std::nullopt}, {"y", red, 20.0f}}},
        // Not ours, malformed or unmatched: shown as written.
        {"<b>1 < 2</b>", {{"<b>1 < 2</b>", std::nullopt, std::nullopt}}},
        {"<color=nope>z</color>", {{"<color=nope>z</color>", std::nullopt, std::nullopt}}},
        {"</size>open <color=red", {{"</size>open <color=red", std::nullopt, std::nullopt}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRichText(c.input), c.runs) << c.input;
    }
    EXPECT_EQ(StripRichText("<color=yellow>+</color><size=40>4</size>"), "+4");
}

}  // namespace
}  // namespace platform
