#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Redaction.h"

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
// file shows a whole session in order. Each entry is appended as a JSON line to the event-log file;
// tests also keep them in memory (the capture is off by default, so that a long run does not grow).
// Thread-safe: SDKs record from their own threads, and the file's order is the numbering's.
//
// Secret values never reach the file or the capture: every occurrence of one inside a recorded text (a
// value, a member name, the error) is written as "<redacted>", by the same redaction as the engine
// log's. Secret are the values given to RegisterSecret and the current values of every setting
// registered as secret (SettingKind::Secret); the engine log redacts only the latter.
//
// The file stays open between entries, and is opened again when the path no longer holds it (removed,
// moved, replaced). It is kept under kMaxFileBytes: the entry that would pass the limit first moves the
// file to its ".1" name (sdk_events.1.jsonl, replacing an older one) and starts a new one; the move is
// made outside the log's lock, and entries recorded meanwhile follow that entry in the new file. A file whose
// last line was cut short (a run that ended mid-write) gets a line break before the first entry written to
// it.
//
// Only a regular file is written, created readable by the owner alone: a symbolic link at the path is not
// followed and a FIFO or device is neither read nor waited on; such a path gets one warning and no file
// entries for the rest of the run (the capture goes on).
class EventLog {
public:
    static constexpr std::string_view kFileName = "sdk_events.jsonl";
    static constexpr std::string_view kRotatedFileName = "sdk_events.1.jsonl";
    static constexpr std::uintmax_t kMaxFileBytes = 8u * 1024u * 1024u;
    static constexpr std::string_view kRedacted = Redaction::kRedacted;

    static void Record(std::string_view sdk, std::string_view call, nlohmann::ordered_json args,
                       std::string_view error = {});

    // The captured entries in recording order; all of them, or those of one SDK. Empty while the
    // capture is off.
    static std::vector<SdkEvent> Events();
    static std::vector<SdkEvent> Events(std::string_view sdk);
    // Forgets the captured entries and numbers the next entry 1 again; the file is left as it is.
    static void Clear();
    // Tests switch the in-memory capture on; the program leaves it off.
    static void SetCaptureEnabled(bool enabled);
    static bool captureEnabled();

    // A value that must never be written (an app key, an ad unit id). Empty values are ignored.
    static void RegisterSecret(std::string_view value);
    // Forgets the values given to RegisterSecret; for tests.
    static void ClearSecrets();

    // Where the lines go. By default (nullopt) the file kFileName in the application's persistent data
    // folder, looked up at each entry so that a folder set later is followed; an empty path writes no
    // file. A file that cannot be written gets one warning for each run of failures, and the entries are
    // still captured. Setting a path forgets an earlier refusal of it.
    static void SetFilePath(std::optional<std::string> path);
    static std::string FilePath();
    // The name a full file moves to: ".1" before the extension.
    static std::string RotatedPath(const std::string& path);
    // Tests: a smaller limit than kMaxFileBytes; nullopt restores it.
    static void SetMaxFileBytesForTesting(std::optional<std::uintmax_t> bytes);

    EventLog() = delete;
};

}  // namespace platform::sdk
