#include "app/CommandLine.h"

#include <functional>
#include <optional>
#include <sstream>
#include <string_view>

#include "app/TextNumbers.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"

namespace app {

namespace {

using Setter = std::function<std::string(Options&, const std::string&)>;  // returns an error or ""

// One row of the table. The name includes its dashes and is only a view, so it must point at text
// that outlives the table, as a literal does. A flag with takesValue false has its setter called
// with an empty string.
struct Flag {
    std::string_view name;
    bool takesValue;
    Setter set;
};

// The expected text completes the sentence, as in "--frames: '0' is not a whole number of at least
// 1".
std::string BadValue(std::string_view flag, const std::string& value, std::string_view expected) {
    return std::string(flag) + ": '" + value + "' is not " + std::string(expected);
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // The year is counted from March, so that a leap day falls at its very end; January and
    // February belong to the year before.
    y -= m <= 2 ? 1 : 0;
    // Splits off whole 400-year cycles, after which the calendar repeats. Integer division rounds
    // toward zero, so a negative year is shifted by 399 first to round down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the year counted from March 1. The month becomes 0 for March up to 11 for February,
    // and (153 * month + 2) / 5 gives the days before it: 0 for March, 31 for April, 61 for May,
    // 306 for January.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 comes out as 0: year 1969 is cycle 4 and year 369 of it, the day of the year is
    // 306, the day of the cycle is 134685 + 92 - 3 + 306 = 135080, and 4 * 146097 + 135080 =
    // 719468.
    return era * 146097 + doe - 719468;
}

// "YYYY-MM-DDTHH:MM:SS[.fraction]Z" as seconds since the Unix epoch; nullopt for anything else,
// out-of-range fields and dates that do not exist included.
std::optional<double> ParseUtcTime(const std::string& text) {
    // Accepts exactly count decimal digits, so signs and blanks inside a field are refused.
    auto digits = [&](size_t at, size_t count) -> std::optional<int> {
        if (at + count > text.size()) {
            return std::nullopt;
        }
        int value = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return std::nullopt;
            }
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    // The length is tested first, which keeps the fixed positions below in range. 20 is the length
    // of a time without a fraction, whose Z is then at position 19.
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text.back() != 'Z') {
        return std::nullopt;
    }
    const auto year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    const auto hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
    if (!year || !month || !day || !hour || !minute || !second) {
        return std::nullopt;
    }
    double fraction = 0.0;
    if (text.size() > 20) {
        // ".d..." between the seconds and the Z.
        if (text[19] != '.' || text.size() == 21) {
            return std::nullopt;
        }
        double scale = 0.1;
        // Stops short of the closing Z. ".25Z" adds 2 * 0.1 and 5 * 0.01, giving 0.25.
        for (size_t i = 20; i + 1 < text.size(); ++i, scale /= 10.0) {
            if (text[i] < '0' || text[i] > '9') {
                return std::nullopt;
            }
            fraction += (text[i] - '0') * scale;
        }
    }
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
    // The month's range has to be tested before it indexes kDays. The table allows 29 days in
    // February, so the leap year clause refuses that day in other years: 2024 and 2000 have it,
    // 2023 and 1900 do not. A leap second written as 60 is refused.
    if (*year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > kDays[*month - 1] ||
        (*month == 2 && *day == 29 && !leap) || *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    const int64_t days = DaysFromCivil(*year, *month, *day);
    // 1970-01-02T00:00:01.5Z gives 1 * 86400 + 1 + 0.5 = 86401.5.
    return static_cast<double>(days * 86400 + *hour * 3600 + *minute * 60 + *second) + fraction;
}

const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        {"--help", false,
         [](Options& o, const std::string&) {
             o.help = true;
             return std::string();
         }},
        {"--headless", false,
         [](Options& o, const std::string&) {
             o.headless = true;
             return std::string();
         }},
        {"--trace", false,
         [](Options& o, const std::string&) {
             o.trace = true;
             return std::string();
         }},
        {"--realtime", false,
         [](Options& o, const std::string&) {
             o.realtime = true;
             return std::string();
         }},
        {"--seed", true,
         [](Options& o, const std::string& v) {
             const auto n = ParseUint64(v);
             if (!n) {
                 return BadValue("--seed", v, "a whole number from 0 to 18446744073709551615");
             }
             o.seed = *n;
             return std::string();
         }},
        {"--data-dir", true,
         [](Options& o, const std::string& v) {
             if (v.empty()) {
                 return std::string("--data-dir: the folder name is empty");
             }
             o.dataDir = v;
             return std::string();
         }},
        {"--settings", true,
         [](Options& o, const std::string& v) {
             std::string why;
             auto document = platform::Settings::ReadDocument(v, &why);
             if (!document) {
                 return "--settings: " + why;
             }
             o.settingsFile = v;
             o.settings = std::move(document);
             return std::string();
         }},
        {"--frames", true,
         [](Options& o, const std::string& v) {
             const auto n = ParseInt64(v);
             if (!n || *n < 1) {
                 return BadValue("--frames", v, "a whole number of at least 1");
             }
             o.frames = *n;
             return std::string();
         }},
        {"--seconds", true,
         [](Options& o, const std::string& v) {
             const auto s = ParseFiniteDouble(v);
             if (!s || *s <= 0.0) {
                 return BadValue("--seconds", v, "a number of seconds above 0");
             }
             o.seconds = *s;
             return std::string();
         }},
        {"--taps", true,
         [](Options& o, const std::string& v) {
             auto script = LoadTapScript(v);
             if (!script.ok()) {
                 return "--taps: " + script.error;
             }
             o.tapsFile = v;
             o.taps = std::move(script.taps);
             return std::string();
         }},
        {"--screenshot", true,
         [](Options& o, const std::string& v) {
             if (v.empty()) {
                 return std::string("--screenshot: the file name is empty");
             }
             o.screenshot = v;
             return std::string();
         }},
        {"--utc-start", true,
         [](Options& o, const std::string& v) {
             const auto t = ParseUtcTime(v);
             if (!t) {
                 return BadValue("--utc-start", v, "a UTC time like 2026-01-02T03:04:05Z");
             }
             o.utcStart = *t;
             return std::string();
         }},
        {"--log-level", true,
         [](Options& o, const std::string& v) {
             if (v == "message") {
                 o.logLevel = platform::LogSeverity::Message;
             } else if (v == "warning") {
                 o.logLevel = platform::LogSeverity::Warning;
             } else if (v == "error") {
                 o.logLevel = platform::LogSeverity::Error;
             } else {
                 return BadValue("--log-level", v, "one of message, warning, error");
             }
             return std::string();
         }},
    };
    return flags;
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const Flag* flag = nullptr;
        for (const auto& f : Flags()) {
            // Names must match in full: neither a shortened name nor the form "--seed=5" is found.
            if (arg == f.name) {
                flag = &f;
                break;
            }
        }
        if (flag == nullptr) {
            result.error = "unknown argument '" + arg + "' (see --help)";
            return result;
        }
        std::string value;
        if (flag->takesValue) {
            if (i + 1 >= args.size()) {
                result.error = std::string(flag->name) + ": missing value";
                return result;
            }
            // Moves the index past the value. The value is taken whatever it looks like, so
            // "--seconds -1" reaches the setter, which then names what it expected.
            value = args[++i];
        }
        result.error = flag->set(result.options, value);
        if (!result.ok()) {
            return result;
        }
    }
    // Waits until all arguments are read, since the two flags may come in either order. The
    // options are already filled in at this point, so a caller has to look at ok() before using
    // them.
    if (result.options.frames && result.options.seconds) {
        result.error = "give --frames or --seconds, not both";
    }
    return result;
}

std::string HelpText() {
    std::ostringstream out;
    out << "Usage: slicefit [options]\n"
           "\n"
           "Plays slicefit in a window (540x960, resizable), or headless.\n"
           "\n"
           "Options:\n"
           "  --help               show this text and exit\n"
           "  --headless           run without a window: the clock steps at the fixed frame rate\n"
           "                       (30 fps unless the game sets another) as fast as possible\n"
           "  --realtime           with --headless: pace the frames in real time\n"
           "  --seed N             seed of every random draw (a whole number), for repeatable runs\n"
           "  --data-dir DIR       folder of preferences, ad data and event logs\n"
           "                       (default $XDG_DATA_HOME/slicefit or ~/.local/share/slicefit)\n"
           "  --settings FILE      JSON file of settings overriding the built-in ones\n"
           "  --frames N           stop after N frames\n"
           "  --seconds S          stop after S seconds of run time\n"
           "                       (headless without --frames or --seconds: "
        << kSecondsAfterLastTap << " seconds after the last tap\n"
        << "                       of --taps, or " << kDefaultHeadlessSeconds
        << " seconds without taps)\n"
           "  --taps FILE          scripted mouse taps: lines 'TIME_SECONDS X Y', X and Y in screen pixels "
           "of\n"
           "                       the 540x960 screen with the origin at the BOTTOM left; blank lines and "
           "'#'\n"
           "                       comments allowed; a tap is delivered in the first frame whose end time "
           "is\n"
           "                       at or after TIME_SECONDS\n"
           "  --screenshot FILE    write the last frame as a PNG image (works headless too); the folder\n"
           "                       must exist\n"
           "  --utc-start TIME     the UTC wall clock starts at TIME (ISO 8601, e.g. 2026-01-02T03:04:05Z)\n"
           "                       instead of at the real time\n"
           "  --log-level LEVEL    least severe log entries shown: message, warning or error (default "
           "message)\n"
           "  --trace              log one line per channel raise, machine transition, dispatcher hop\n"
           "                       and SDK answer (as the setting \"log.trace\": true does); the lines\n"
           "                       are messages with the tag [trace]\n"
           "\n"
           "A headless run ends with one line on stdout, for scripts:\n"
           "  level L score S/T state STATE taps D/N\n"
           "L is the level, S its score and T its target, STATE the gameplay state (e.g. WAIT_TOUCH), D the\n"
           "scripted taps delivered of the N in the tap file. Log lines go to stderr.\n"
           "\n"
           "Exit status: 0 on a normal end; 2 on bad arguments, an unreadable file, or no display for a\n"
           "window; 1 when the run itself fails (e.g. the screenshot cannot be written).\n";
    return out.str();
}

}  // namespace app
