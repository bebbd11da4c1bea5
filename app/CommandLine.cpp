#include "app/CommandLine.h"

#include <functional>
#include <sstream>
#include <string_view>

#include "app/TextNumbers.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"

namespace app {

namespace {

using Setter = std::function<std::string(Options&, const std::string&)>;  // returns an error or ""

struct Flag {
    std::string_view name;
    bool takesValue;
    Setter set;
};

std::string BadValue(std::string_view flag, const std::string& value, std::string_view expected) {
    return std::string(flag) + ": '" + value + "' is not " + std::string(expected);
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
             auto document = platform::Settings::ReadFile(v, &why);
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
            value = args[++i];
        }
        result.error = flag->set(result.options, value);
        if (!result.ok()) {
            return result;
        }
    }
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
        << kDefaultHeadlessSeconds
        << " seconds)\n"
           "  --taps FILE          scripted mouse taps: lines 'TIME_SECONDS X Y', X and Y in screen pixels "
           "of\n"
           "                       the 540x960 screen with the origin at the BOTTOM left; blank lines and "
           "'#'\n"
           "                       comments allowed; a tap is delivered in the first frame whose end time "
           "is\n"
           "                       at or after TIME_SECONDS\n"
           "  --screenshot FILE    write the last frame as a PNG image (works headless too)\n"
           "  --log-level LEVEL    least severe log entries shown: message, warning or error (default "
           "message)\n"
           "\n"
           "Exit status: 0 on a normal end; 2 on bad arguments, an unreadable file, or no display for a\n"
           "window; 1 when the run itself fails (e.g. the screenshot cannot be written).\n";
    return out.str();
}

}  // namespace app
