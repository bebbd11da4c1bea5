#pragma once

#include <optional>
#include <string_view>

namespace platform {

// The value of one hexadecimal digit (either case), or -1 for any other character. Every hex reader of the
// platform goes through this one, so none of them can throw or misread a stray character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The number that a run of hex digits spells (at most 8 digits, so it fits), or nullopt when the run is
// empty, too long, or holds anything but hex digits (no sign, no "0x", no spaces).
constexpr std::optional<unsigned long> ParseHex(std::string_view digits) {
    if (digits.empty() || digits.size() > 8) {
        return std::nullopt;
    }
    unsigned long value = 0;
    for (char c : digits) {
        int d = HexDigitValue(c);
        if (d < 0) {
            return std::nullopt;
        }
        value = value << 4 | static_cast<unsigned long>(d);
    }
    return value;
}

}  // namespace platform
