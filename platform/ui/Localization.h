#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// The texts the player reads, by key, in the current language. The content installs each language's
// table once at start-up; "en" is the language until another is chosen. A key that the current table
// lacks reads as the key itself, with one warning per key for the whole run.
class Localization {
public:
    using Table = std::map<std::string, std::string, std::less<>>;
    static constexpr std::string_view kDefaultLanguage = "en";

    // Installs (or replaces) the table of a language.
    static void SetTable(std::string language, Table table);
    static void SetLanguage(std::string language);
    static std::string language();

    static std::string Get(std::string_view key);
    static bool Has(std::string_view key);
};

// A text field that the content sets to a key and the game reads in the current language.
struct LocalizedString {
    std::string key;
    std::string GetLocalizedString() const { return Localization::Get(key); }
};

// One argument of Format.
using FormatArg = std::variant<std::int64_t, float, double, std::string>;

// Composite formatting of the patterns the game's texts use, the same on every machine whatever its
// locale:
//  - "{0}": the argument's text form (TextForms: integers plain, floats in their shortest exact form);
//  - "{0:0.}": a number rounded to a whole number, without decimal point ("{0:0.} FPS" -> "60 FPS");
//  - "{0:0.0}", "{0:0.00}", ...: that many decimals.
// Rounding is half away from zero on the number's first 15 significant digits (2.5 -> "3",
// 0.125 -> "0.13"), as the runtime the game was written for rounds. "{{" and "}}" are literal braces.
// A placeholder with another format, a missing argument or a text given to a number format is left
// as written, with a warning.
std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args);

}  // namespace platform
