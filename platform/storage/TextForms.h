#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The text forms of values that logs, preferences and analytics use, the same on every machine whatever
// its locale:
// - booleans "True" / "False";
// - integers plain ("-12");
// - floats with '.', the fewest significant digits that read back to the same value, plain digits while
//   the decimal exponent stays within -5 .. the type's round-trip digit count (9 for float, 17 for double)
//   and "1E-05" / "1.5E+20" style outside it; negative zero is "-0", and "NaN", "Infinity", "-Infinity".
class TextForms {
public:
    static std::string Bool(bool value);
    static std::string Int(std::int64_t value);
    static std::string Float(float value);
    static std::string Double(double value);

    // The parsers read what the formatters write (and ordinary decimal text); the whole text must be the
    // value, else nullopt. Booleans are read without regard to case and surrounding blanks, so that a
    // hand-written "true " still counts.
    static std::optional<bool> ParseBool(std::string_view text);
    static std::optional<std::int64_t> ParseInt(std::string_view text);
    static std::optional<std::int32_t> ParseInt32(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);
};

}  // namespace platform
