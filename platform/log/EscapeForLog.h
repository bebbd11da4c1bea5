#pragma once

#include <string>
#include <string_view>

namespace platform {

// A text read from a file (a settings key, a preference key, a value) made safe to put in a log line:
// each byte 0x00-0x1F, each 0x7F and each byte that is not part of a well-formed UTF-8 sequence is
// written as "\xNN" (two lower-case hex digits), so that a file cannot move the terminal's cursor, ring
// its bell or change its colours. Every other byte, a backslash included, is kept as it is; nothing is
// cut and no quotes are added.
std::string EscapeForLog(std::string_view text);

}  // namespace platform
