#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frontend/TextDrawing.h"

namespace {

using platform::Color;
using platform::DrawColor;
using platform::ScreenPoint;
using platform::TextAlign;
using platform::TextVerticalAlign;

// Every character is half the font size wide; a line is the font size high.
class RecordingSurface : public platform::DrawSurface {
public:
    struct Call {
        std::string text;
        float x, y;
        int size;
        DrawColor color;
    };
    void Clear(DrawColor) override {}
    void Triangles(const platform::TriangleBatch&) override {}
    void SetClip(std::optional<ClipRect>) override {}
    // The view is copied into a string because the parsed runs are temporaries in Draw and are
    // gone by the time a test looks at the calls.
    void Text(std::string_view utf8, float x, float y, int size, DrawColor color) override {
        calls.push_back({std::string(utf8), x, y, size, color});
    }
    // "ab" at size 20 measures 2 * 20 * 0.5 = 20 wide and 20 high.
    ScreenPoint MeasureText(std::string_view utf8, int size) override {
        return {static_cast<float>(utf8.size()) * static_cast<float>(size) * 0.5f, static_cast<float>(size)};
    }
    std::vector<Call> calls;
};

// Fixes the box and the base font size of 20, so a test varies only markup, alignment and colour.
void Draw(RecordingSurface& surface, std::string_view markup, TextAlign align, TextVerticalAlign vertical,
          Color color = Color::white()) {
    platform::DrawTextRuns(surface, platform::ParseRichText(markup), {100, 50, 200, 100}, 20.0f, color, align,
                           vertical);
}

TEST(DrawTextRuns, AlignsEachLineInItsBoxAndPlacesRunsSideBySide) {
    struct Case {
        TextAlign align;
        TextVerticalAlign vertical;
        float firstX, firstY, secondLineX;
    };
    // Box at (100, 50), 200 x 100; font 20: "ab" + red "cd" is 40 wide, "xy" 20 wide; two lines 40 high.
    const Case cases[] = {
        {TextAlign::Left, TextVerticalAlign::Top, 100, 50, 100},
        {TextAlign::Center, TextVerticalAlign::Middle, 180, 80, 190},
        {TextAlign::Right, TextVerticalAlign::Bottom, 260, 110, 280},
    };
    // Centred, the first line starts at 100 + (200 - 40) / 2 = 180 and the second at 100 + (200 -
    // 20) / 2 = 190, and the block's top is 50 + (100 - 40) / 2 = 80. Right and bottom give 300 -
    // 40 = 260, 300 - 20 = 280 and 150 - 40 = 110.
    for (const auto& c : cases) {
        RecordingSurface surface;
        Draw(surface, "ab<color=red>cd</color>\nxy", c.align, c.vertical);
        ASSERT_EQ(surface.calls.size(), 3u);
        EXPECT_EQ(surface.calls[0].text, "ab");
        EXPECT_FLOAT_EQ(surface.calls[0].x, c.firstX);
        EXPECT_FLOAT_EQ(surface.calls[0].y, c.firstY);
        EXPECT_EQ(surface.calls[0].color, (DrawColor{255, 255, 255, 255}));
        EXPECT_EQ(surface.calls[1].text, "cd");
        // "ab" is 20 wide, so the red run starts 20 further right on the same line.
        EXPECT_FLOAT_EQ(surface.calls[1].x, c.firstX + 20);
        EXPECT_EQ(surface.calls[1].color, (DrawColor{255, 0, 0, 255}));
        EXPECT_EQ(surface.calls[2].text, "xy");
        EXPECT_FLOAT_EQ(surface.calls[2].x, c.secondLineX);
        EXPECT_FLOAT_EQ(surface.calls[2].y, c.firstY + 20);
    }
}

TEST(DrawTextRuns, LargerRunsShareTheLineBottomAndFadingScalesTagColours) {
    RecordingSurface surface;
    Draw(surface, "ab<size=40><color=#00FF00>c</color></size>", TextAlign::Left, TextVerticalAlign::Top,
         Color(1, 1, 1, 0.5f));
    ASSERT_EQ(surface.calls.size(), 2u);
    EXPECT_FLOAT_EQ(surface.calls[0].y, 70.0f);  // line 40 high, the small run at its bottom
    // Half of 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(surface.calls[0].color.a, 128);
    EXPECT_FLOAT_EQ(surface.calls[1].y, 50.0f);
    EXPECT_EQ(surface.calls[1].size, 40);
    // The small run "ab" takes 2 * 20 * 0.5 = 20 from the box's left edge at 100.
    EXPECT_FLOAT_EQ(surface.calls[1].x, 120.0f);
    // The tag replaces red, green and blue, but the alpha still comes from the colour passed to
    // Draw.
    EXPECT_EQ(surface.calls[1].color, (DrawColor{0, 255, 0, 128}));

    RecordingSurface invisible;
    // With zero alpha no text call may reach the surface at all.
    Draw(invisible, "hidden", TextAlign::Left, TextVerticalAlign::Top, Color(1, 1, 1, 0));
    EXPECT_TRUE(invisible.calls.empty());
}

// A label wider than its 200 px box at size 20 (10 px a character here) is drawn smaller, all its
// lines alike, down to the floor of 10; then cut with "…"; a number is only ever scaled.
TEST(DrawTextRuns, ALabelTooWideForItsBoxIsScaledToFitThenCutButANumberIsNeverCut) {
    const std::string a30(30, 'a');
    const std::string a50(50, 'a');
    const std::string digits(50, '7');
    struct Case {
        std::string text;
        int size;           // of every drawn piece
        std::string drawn;  // its last line as drawn
        bool cut;
    };
    const Case cases[] = {
        {"fits as it is", 20, "fits as it is", false},
        {a30, 13, a30, false},
        // Measured on the whole text: the short first line is drawn at the long line's size.
        {"ab\n" + a30, 13, a30, false},
        {a50, 10, std::string(37, 'a') + "\u2026", true},
        {digits, 8, digits, false},
        {"12 \u2192 13 " + digits, 6, "12 \u2192 13 " + digits, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingSurface surface;
        const platform::TextBox box{100, 50, 200, 100};
        const auto fit =
            platform::DrawTextRuns(surface, platform::ParseRichText(c.text), box, 20.0f, Color::white(),
                                   TextAlign::Center, TextVerticalAlign::Middle, 10.0f);
        ASSERT_FALSE(surface.calls.empty());
        for (const auto& call : surface.calls) {
            EXPECT_EQ(call.size, c.size);
            EXPECT_GE(call.x, box.x);
            EXPECT_LE(call.x + surface.MeasureText(call.text, call.size).x, box.x + box.width);
        }
        EXPECT_EQ(surface.calls.back().text, c.drawn);
        EXPECT_EQ(fit.cut, c.cut);
        EXPECT_LE(fit.width, box.width);
        const auto measured =
            platform::FitTextRuns(surface, platform::ParseRichText(c.text), box, 20.0f, 10.0f);
        EXPECT_FLOAT_EQ(measured.width, fit.width);
        EXPECT_FLOAT_EQ(measured.scale, fit.scale);
    }

    // Without a floor nothing is fitted: the label is drawn as set, wider than its box.
    RecordingSurface unfitted;
    platform::DrawTextRuns(unfitted, platform::ParseRichText(a50), {100, 50, 200, 100}, 20.0f, Color::white(),
                           TextAlign::Left, TextVerticalAlign::Top);
    ASSERT_EQ(unfitted.calls.size(), 1u);
    EXPECT_EQ(unfitted.calls[0].text, a50);
    EXPECT_EQ(unfitted.calls[0].size, 20);
}

}  // namespace
