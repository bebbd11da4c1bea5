#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/TapScript.h"
#include "platform/log/Log.h"
#include "platform/storage/JsonValue.h"

namespace app {

// Run length of a headless run when neither --frames nor --seconds is given: without taps, this many
// seconds (a first start reaches the game within them); with taps, until this long after the last one, so the
// last move's bursts, score count and machine changes have played out.
inline constexpr double kDefaultHeadlessSeconds = 20.0;
inline constexpr double kSecondsAfterLastTap = 5.0;

struct Options {
    bool help = false;
    bool headless = false;
    bool realtime = false;
    // The flow trace, also switched on by the setting "log.trace".
    bool trace = false;
    std::optional<uint64_t> seed;
    std::string dataDir;       // empty: the default persistent data folder
    std::string settingsFile;  // empty: built-in settings only
    // The settings file's document, read and checked by the parser (the file is read once).
    std::optional<platform::JsonValue> settings;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    std::string tapsFile;
    std::vector<Tap> taps;  // read from tapsFile by the parser
    std::string screenshot;
    // Where the UTC wall clock starts (seconds since 1970-01-01T00:00:00Z); none: the real time.
    std::optional<double> utcStart;
    platform::LogSeverity logLevel = platform::LogSeverity::Message;
    // The build index the session starts at: 0, the consent scene, as the program always starts.
    // Not a command-line option: in-process tests that play the game start at the game scene (2),
    // with the start-up scenes' services made and their screens left out.
    int startScene = 0;
};

struct ParseResult {
    Options options;
    std::string error;  // one line, without the program name; empty on success
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Files named by the options are read and checked
// here (the tap script and the settings file are read and parsed, once), so that a bad
// invocation fails before any window opens.
ParseResult ParseCommandLine(const std::vector<std::string>& args);

// The text of --help.
std::string HelpText();

}  // namespace app
