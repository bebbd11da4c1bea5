#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sdk {

// One call made to a simulated SDK, or one event it sent.
struct SdkEvent {
    std::uint64_t seq = 0;        // process-wide order of recording, from 1
    std::string sdk;              // "gameanalytics", "firebase", ...
    std::string call;             // the operation's name, e.g. "NewDesignEvent"
    nlohmann::ordered_json args;  // the arguments by name, in call order; an object
    std::string error;            // set when the call was made to fail; the call then threw this text

    // The JSON line written to the event-log file.
    std::string ToJsonLine() const;
};

// The record of everything the simulated SDKs were asked and sent, shared by all of them so that one
// file shows a whole session in order. Each entry is appended as a JSON line to the event-log file and
// kept in an in-memory list that tests read. Thread-safe: SDKs record from their own threads.
class EventLog {
public:
    static constexpr std::string_view kFileName = "sdk_events.jsonl";

    static void Record(std::string_view sdk, std::string_view call, nlohmann::ordered_json args,
                       std::string_view error = {});

    // The kept entries in recording order; all of them, or those of one SDK.
    static std::vector<SdkEvent> Events();
    static std::vector<SdkEvent> Events(std::string_view sdk);
    // Forgets the kept entries; the file is left as it is.
    static void Clear();

    // Where the lines go. By default (nullopt) the file kFileName in the application's persistent data
    // folder, looked up at each entry so that a folder set later is followed; an empty path writes no
    // file. A file that cannot be written gets one warning for each run of failures, and the entries are
    // still kept.
    static void SetFilePath(std::optional<std::string> path);
    static std::string FilePath();

    EventLog() = delete;
};

}  // namespace platform::sdk
