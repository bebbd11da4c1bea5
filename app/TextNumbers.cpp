/*
 * Turns a complete string into one number with std::from_chars, which ignores the locale; every
 * failure comes back as nullopt.
 */
#include "app/TextNumbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace app {

namespace {

template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // For "10x" from_chars succeeds but leaves ptr at the x, short of end.
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<double> ParseFiniteDouble(std::string_view text) {
    auto value = ParseWhole<double>(text);
    // from_chars accepts "inf" and "nan", hence the extra check.
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int64_t> ParseInt64(std::string_view text) {
    return ParseWhole<int64_t>(text);
}

std::optional<uint64_t> ParseUint64(std::string_view text) {
    return ParseWhole<uint64_t>(text);
}

}  // namespace app
