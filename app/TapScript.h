#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// One scripted tap: at `time` seconds of run time, a mouse press at screen point (x, y) in the
// game's screen pixels (540 x 960, origin at the bottom left, y up), the coordinates the cameras,
// the UI and the input layer use.
struct Tap {
    double time = 0.0;
    float x = 0.0f;
    float y = 0.0f;
};

struct TapScriptResult {
    std::vector<Tap> taps;  // ordered by time; equal times keep their file order
    std::string error;      // empty on success; otherwise one line naming the line number
    bool ok() const { return error.empty(); }
};

// Parses a tap script: one "TIME_SECONDS X Y" a line; blank lines and '#' comments (whole
// lines or the rest of a line) are allowed. `origin` names the script in error messages.
TapScriptResult ParseTapScript(std::string_view text, std::string_view origin);

// Reads and parses a tap script file; an unreadable file is an error too.
TapScriptResult LoadTapScript(const std::string& path);

}  // namespace app
