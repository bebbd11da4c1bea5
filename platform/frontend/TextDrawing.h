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

// Draws a label's runs (its parsed markup; '\n' in a run breaks the line) inside a box, each line
// aligned on its own. A run without a colour uses `color`; a run's own colour is scaled by the
// alpha of `color`, so a fading label fades its coloured words too. Lines are not wrapped: the
// game's labels are short and sized for their text.
void DrawTextRuns(DrawSurface& surface, const std::vector<TextRun>& runs, const TextBox& box, float fontSize,
                  Color color, TextAlign align, TextVerticalAlign verticalAlign);

}  // namespace platform
