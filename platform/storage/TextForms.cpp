/*
 * Turns bools, integers and floating-point values into fixed text forms and reads such text back.
 * Float and double share one template that takes the shortest digits from std::to_chars and then
 * places the point or exponent itself. The number parsers drop one leading plus sign, let
 * std::from_chars convert, and accept the result only if it used up the whole text. Nothing here
 * keeps state, and text that cannot be read gives nullopt rather than an exception.
 */
#include "platform/storage/TextForms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace platform {
namespace {

// Lays out the shortest round-trip digits in the general format: plain digits while the exponent is in
// range, else "1.5E+20" with a sign and at least two exponent digits.
template <typename T>
std::string General(T value, int roundTripDigits) {
    // NaN and the infinities must leave before the search for 'e' below, because std::to_chars
    // writes them without an exponent.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    // Negative zero compares equal to 0, so only signbit can tell the two apart.
    if (value == 0) {
        return std::signbit(value) ? "-0" : "0";
    }

    // Shortest digits in scientific form, e.g. "-1.2345e-07".
    char buffer[64];
    // 64 characters are more than the longest shortest-form double needs, so the error code is not
    // looked at.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
    std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));
    bool negative = sci.front() == '-';
    if (negative) {
        sci.remove_prefix(1);
    }
    std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e)) {
        if (c != '.') {
            digits += c;
        }
    }
    // Keeps 'count' equal to the significant digits, and leaves at least one digit for digits[0].
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    // atoi needs a terminated string, which a string_view does not promise; it takes the sign and
    // leading zeros, so "-07" gives -7.
    int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());

    // 'scale' puts the decimal point: value = 0.d1d2d3... * 10^scale.
    int scale = exponent + 1;
    int count = static_cast<int>(digits.size());
    int maxDigits = std::max(count, roundTripDigits);
    std::string out = negative ? "-" : "";
    // With roundTripDigits 9, 1e8 has scale 9 and stays plain, while 1e9 has scale 10 and becomes
    // "1E+09". At the small end 0.0001 has scale -3 and stays plain, while 0.00001 has scale -4
    // and becomes "1E-05".
    if (scale > maxDigits || scale < -3) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += exponent < 0 ? "E-" : "E+";
        int magnitude = std::abs(exponent);
        if (magnitude < 10) {
            out += '0';
        }
        out += std::to_string(magnitude);
    } else if (scale <= 0) {
        // 0.00123 has digits "123" and scale -2, so two zeros go in after the point.
        out += "0.";
        out.append(static_cast<std::size_t>(-scale), '0');
        out += digits;
    } else if (scale >= count) {
        // 1200 has digits "12" and scale 4, so two zeros fill up the whole part and no point is
        // written.
        out += digits;
        out.append(static_cast<std::size_t>(scale - count), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(scale));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(scale));
    }
    return out;
}

template <typename T>
std::optional<T> ParseReal(std::string_view text) {
    if (text == "NaN") {
        return std::numeric_limits<T>::quiet_NaN();
    }
    if (text == "Infinity") {
        return std::numeric_limits<T>::infinity();
    }
    if (text == "-Infinity") {
        return -std::numeric_limits<T>::infinity();
    }
    // std::from_chars does not accept a leading plus sign, so one is dropped here.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == ' ') {
        return std::nullopt;
    }
    T value{};
    auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Stopping early ("12abc") and leaving the type's range ("1e400" as a double) both count as
    // failure.
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

template <typename T>
std::optional<T> ParseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+') {
        return std::nullopt;
    }
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12.0" stops at the point and is refused; "2147483648" is refused as 32-bit but read as
    // 64-bit.
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Folds ASCII letters only, so the locale has no say; the size check keeps the index valid for
// both texts.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string TextForms::Bool(bool value) {
    return value ? "True" : "False";
}

std::string TextForms::Int(std::int64_t value) {
    return std::to_string(value);
}

std::string TextForms::Float(float value) {
    return General(value, 9);
}

// 17 moves the switch to exponent form up: 1e16 is still written plain, 1e17 becomes "1E+17".
std::string TextForms::Double(double value) {
    return General(value, 17);
}

// Only the two words count: " TRUE\n" gives true, while "1" or text of blanks alone gives nullopt.
std::optional<bool> TextForms::ParseBool(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    if (EqualsIgnoreCase(text, "true")) {
        return true;
    }
    if (EqualsIgnoreCase(text, "false")) {
        return false;
    }
    return std::nullopt;
}

std::optional<std::int64_t> TextForms::ParseInt(std::string_view text) {
    return ParseInteger<std::int64_t>(text);
}

std::optional<std::int32_t> TextForms::ParseInt32(std::string_view text) {
    return ParseInteger<std::int32_t>(text);
}

std::optional<float> TextForms::ParseFloat(std::string_view text) {
    return ParseReal<float>(text);
}

std::optional<double> TextForms::ParseDouble(std::string_view text) {
    return ParseReal<double>(text);
}

}  // namespace platform
