#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/frontend/DrawSurface.h"
#include "platform/render/RichText.h"

namespace platform {

enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextBox {
    float x = 0.0f;  // top left corner, surface pixels
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

DrawColor ToDrawColor(Color color);

// How a label sits in its box: the factor its font sizes are drawn at (1 when it fits as set), the
// width of its widest line as drawn, and whether a line had to be cut.
struct TextFit {
    float scale = 1.0f;
    float width = 0.0f;
    bool cut = false;
};

// Draws a label's runs (its parsed markup; '\n' in a run breaks the line) inside a box, each line
// aligned on its own. A run without a colour uses `color`; a run's own colour is scaled by the
// alpha of `color`, so a fading label fades its coloured words too. Lines are not wrapped.
//
// With a minimum size (above 0) and a box of some width, a label wider than its box is fitted as
// it is drawn: the whole text is scaled down together until its widest line fits, down to
// `minSize` for the label's own size; a line that is still too wide then is cut, ending in "…".
// A number (digits with their signs, separators and arrows) is never cut, only scaled: a cut
// number would read as another. The label's own font size is not touched.
TextFit DrawTextRuns(DrawSurface& surface, const std::vector<TextRun>& runs, const TextBox& box,
                     float fontSize, Color color, TextAlign align, TextVerticalAlign verticalAlign,
                     float minSize = 0.0f);

// The fit DrawTextRuns would draw, without drawing.
TextFit FitTextRuns(DrawSurface& surface, const std::vector<TextRun>& runs, const TextBox& box,
                    float fontSize, float minSize);

// One plain line centred in a box, fitted as DrawTextRuns fits it.
TextFit DrawFittedLine(DrawSurface& surface, std::string_view text, const TextBox& box, float fontSize,
                       float minSize, DrawColor color);

}  // namespace platform
