#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

// One stretch of a label's text drawn in one style. Without a colour or size tag in force the run
// uses the label's own colour and font size.
struct TextRun {
    std::string text;
    std::optional<Color> color;
    std::optional<float> size;  // font size in pixels
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Rich-text markup of labels: "<color=NAME>" or "<color=#RRGGBB>" / "<color=#RRGGBBAA>" ...
// "</color>", and "<size=N>" ... "</size>" (N in pixels), nested in any depth. Anything else in
// angle brackets, a malformed tag or a closing tag with nothing open stays in the text as it is.
// Named colours: white, black, red, green, blue, yellow, cyan, magenta, gray, grey, orange, purple.
std::vector<TextRun> ParseRichText(std::string_view text);
// The text without its markup.
std::string StripRichText(std::string_view text);
// A colour tag's value ("red", "#FF000080"); nothing when it is not one.
std::optional<Color> ParseRichTextColor(std::string_view value);

}  // namespace platform
