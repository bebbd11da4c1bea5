/*
 * Looks texts up by key in the current language and fills number and text arguments into patterns.
 * The lookups share one mutex-guarded state holding the tables, the language and the keys already
 * warned about. Format is independent of that state: it scans the pattern once, sends bare
 * placeholders through Plain and numeric ones through Decimals and Fixed, and logs at most one
 * warning per call.
 */
#include "platform/ui/Localization.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <set>
#include <type_traits>
#include <vector>

#include "platform/core/ResetRegistry.h"
#include "platform/log/Log.h"
#include "platform/storage/TextForms.h"

namespace platform {

namespace {

// The mutex guards every other field. The set of warned keys does not record the language, so a
// key missing in two languages warns once until the next reset.
struct State {
    std::mutex mutex;
    std::map<std::string, Localization::Table, std::less<>> tables;
    std::string language{Localization::kDefaultLanguage};
    std::set<std::string, std::less<>> warned;
};
State& S() {
    // Created on first use and never deleted, so the state stays valid for code that runs during
    // static initialization or program exit.
    static State* state = new State;
    return *state;
}

// The tables are the content's data and stay; the language choice and the warnings of a run do not.
const bool kResetRegistered = ResetRegistry::Add("Localization", [] {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.language = std::string(Localization::kDefaultLanguage);
    s.warned.clear();
});

// The caller must hold the mutex and keep it while using the result, which points into the table
// and would dangle once SetTable replaces it. Null means that either the language has no table or
// the table lacks the key.
const std::string* Find(State& s, std::string_view key) {
    const auto table = s.tables.find(s.language);
    if (table == s.tables.end()) {
        return nullptr;
    }
    const auto it = table->second.find(key);
    return it == table->second.end() ? nullptr : &it->second;
}

}  // namespace

void Localization::SetTable(std::string language, Table table) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.tables.insert_or_assign(std::move(language), std::move(table));
}

void Localization::SetLanguage(std::string language) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.language = std::move(language);
}

std::string Localization::language() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return s.language;
}

bool Localization::Has(std::string_view key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return Find(s, key) != nullptr;
}

std::string Localization::Get(std::string_view key) {
    auto& s = S();
    std::string language;
    {
        std::lock_guard lock(s.mutex);
        if (const std::string* text = Find(s, key)) {
            return *text;
        }
        // emplace reports false for a key already in the set, so a repeated miss returns the key
        // without logging.
        if (!s.warned.emplace(key).second) {
            return std::string(key);
        }
        // The language is copied out so that the warning can be built and logged after the lock is
        // released.
        language = s.language;
    }
    Log::Warning("Localization: no text for the key '" + std::string(key) + "' in the language '" + language +
                 "'; showing the key");
    return std::string(key);
}

namespace {

// Fixed-point text of value with `decimals` decimals, rounded half away from zero on its first 15
// significant digits.
std::string Fixed(double value, int decimals) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    const bool negative = std::signbit(value);
    // d.dddddddddddddde±x: the 15 significant digits and the decimal exponent.
    char buf[64];
    // Precision 14 gives one digit before the point and 14 after it, 15 in all. The longest
    // result, with a three-digit exponent, takes 21 characters and fits the buffer.
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    const std::string sci(buf, res.ptr);
    const size_t e = sci.find('e');
    // Joins the digits around the point: 2.5 is written as 2.50000000000000e+00 and becomes
    // 250000000000000 with exponent 0.
    std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
    int exponent = std::stoi(sci.substr(e + 1));
    // The digits stand for 0.digits x 10^(exponent + 1); keep those down to the wanted decimal.
    int point = exponent + 1;  // digits before the decimal point
    // Here even the first digit lies beyond the one that decides rounding, so the result is zero:
    // 0.004 with one decimal has point -2, below -1.
    if (point < -decimals) {
        digits = "0";
        point = 1;
    } else {
        // The digits kept are those before the point plus the decimals. For 2.5 with no decimals
        // that is 1, and the next digit, 5, rounds the 2 up to 3. If all 15 digits are kept there
        // is nothing to round.
        const int keep = point + decimals;
        const bool roundUp =
            keep < static_cast<int>(digits.size()) && digits[static_cast<size_t>(keep)] >= '5';
        if (keep < static_cast<int>(digits.size())) {
            digits.resize(static_cast<size_t>(std::max(keep, 0)));
        }
        if (roundUp) {
            // Carries through trailing nines. 9.96 with one decimal keeps 99, which turns into 00,
            // gets a leading 1 and reads 10.0 once the point has moved. With no digits kept, as
            // for 0.06 with one decimal, the inserted 1 is the whole result, 0.1.
            int i = static_cast<int>(digits.size()) - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9') {
                digits[static_cast<size_t>(i--)] = '0';
            }
            if (i >= 0) {
                digits[static_cast<size_t>(i)] += 1;
            } else {
                digits.insert(digits.begin(), '1');
                point += 1;
            }
        }
    }
    // Pad so that there is at least one digit before the point and every decimal is there.
    if (point <= 0) {
        digits.insert(0, static_cast<size_t>(1 - point), '0');
        point = 1;
    }
    // Also fills whole digits past the fifteenth, so 1e20 gets its remaining zeros here.
    if (static_cast<int>(digits.size()) < point + decimals) {
        digits.append(static_cast<size_t>(point + decimals) - digits.size(), '0');
    }
    std::string out = negative ? "-" : "";
    out += digits.substr(0, static_cast<size_t>(point));
    if (decimals > 0) {
        out += "." + digits.substr(static_cast<size_t>(point), static_cast<size_t>(decimals));
    }
    return out;
}

std::string Plain(const FormatArg& arg) {
    struct Visitor {
        std::string operator()(std::int64_t v) const { return TextForms::Int(v); }
        std::string operator()(float v) const { return TextForms::Float(v); }
        std::string operator()(double v) const { return TextForms::Double(v); }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, arg);
}

// The number of decimals of a "0." / "0.0" / "0.00" ... format, or -1 for any other.
int Decimals(std::string_view format) {
    if (format.size() < 2 || format[0] != '0' || format[1] != '.') {
        return -1;
    }
    // An empty rest passes, so "0." means no decimals.
    for (char c : format.substr(2)) {
        if (c != '0') {
            return -1;
        }
    }
    return static_cast<int>(format.size()) - 2;
}

}  // namespace

std::string Format(std::string_view pattern, std::initializer_list<FormatArg> args) {
    const std::vector<FormatArg> list(args);
    std::string out;
    std::string problem;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Doubled braces must be tested before placeholders, or "{{" would open one. A single "}"
        // falls through and is copied as it is.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        const size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) {
            out += pattern.substr(i);
            problem = "an unclosed '{'";
            break;
        }
        const std::string_view field = pattern.substr(i + 1, close - i - 1);
        const std::string_view placeholder = pattern.substr(i, close - i + 1);
        // Moved before the checks, so that each continue below resumes after the closing brace.
        i = close;
        const size_t colon = field.find(':');
        const std::string_view indexText = field.substr(0, colon);
        size_t index = 0;
        const auto parsed = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The whole index text must be a number: "1a", "-1" and an empty index are refused like
        // one past the last argument.
        if (indexText.empty() || parsed.ec != std::errc() ||
            parsed.ptr != indexText.data() + indexText.size() || index >= list.size()) {
            out += placeholder;
            // A later problem overwrites an earlier one, so the warning names the last.
            problem = "no argument for " + std::string(placeholder);
            continue;
        }
        const FormatArg& arg = list[index];
        if (colon == std::string_view::npos) {
            out += Plain(arg);
            continue;
        }
        const int decimals = Decimals(field.substr(colon + 1));
        if (decimals < 0 || std::holds_alternative<std::string>(arg)) {
            out += placeholder;
            problem = "cannot format " + Plain(arg) + " with " + std::string(placeholder);
            continue;
        }
        const double value = std::visit(
            [](const auto& v) -> double {
                // std::visit needs a result for every alternative; text was already turned away
                // above, so this branch only makes the lambda compile.
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
                    return 0.0;
                } else {
                    return static_cast<double>(v);
                }
            },
            arg);
        out += Fixed(value, decimals);
    }
    if (!problem.empty()) {
        Log::Warning("Format: " + problem + " in \"" + std::string(pattern) + "\"");
    }
    return out;
}

}  // namespace platform
