#pragma once

#include <string>
#include <string_view>

// Text rules that must not follow a locale: only ASCII bytes are ever blanks or change case, so
// that a byte of a UTF-8 sequence is never read as one of them.
namespace platform::ascii {

// White space as the C locale has it: space, tab, newline, vertical tab, form feed, return.
inline constexpr std::string_view kSpace = " \t\n\v\f\r";
// The narrower set that line-broken payloads carry between their characters: space, tab, return,
// newline. A vertical tab or form feed there is a fault of the payload, not padding.
inline constexpr std::string_view kLineSpace = " \t\r\n";

inline bool IsSpace(char c) {
    return c != '\0' && kSpace.find(c) != std::string_view::npos;
}

inline bool IsLineSpace(char c) {
    return c != '\0' && kLineSpace.find(c) != std::string_view::npos;
}

// Empty or nothing but kSpace.
inline bool IsBlank(std::string_view text) {
    return text.find_first_not_of(kSpace) == std::string_view::npos;
}

// Empty or nothing but kLineSpace.
inline bool IsLineBlank(std::string_view text) {
    return text.find_first_not_of(kLineSpace) == std::string_view::npos;
}

// A to Z become a to z; every other byte is kept.
inline std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace platform::ascii
