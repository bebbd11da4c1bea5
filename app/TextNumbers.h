#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace app {

// Whole-text number parsing for the command line and the tap script: the entire text must be
// the number (no spaces, no trailing characters), so "10x" or "" is rejected, not read as 10 or 0.
std::optional<double> ParseFiniteDouble(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<uint64_t> ParseUint64(std::string_view text);

}  // namespace app
