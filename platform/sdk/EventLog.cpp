#include "platform/sdk/EventLog.h"

#include <fstream>
#include <mutex>

#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/Files.h"

namespace platform::sdk {
namespace {

struct State {
    std::mutex mutex;
    std::uint64_t nextSeq = 1;
    std::vector<SdkEvent> events;
    std::optional<std::string> filePath;
    std::string failingPath;  // warned about; cleared by the next good write
};

State& S() {
    static State* state = new State();  // never destroyed: SDK threads may still record during teardown
    return *state;
}

// Looked up outside the log's lock: Application takes a lock of its own.
std::string CurrentPath() {
    std::optional<std::string> explicitPath;
    {
        std::lock_guard lock(S().mutex);
        explicitPath = S().filePath;
    }
    return explicitPath ? *explicitPath : Files::Join(Application::persistentDataPath(), EventLog::kFileName);
}

// Appends one line; called under the lock. The file is opened for each line: entries are rare, and a
// file removed or replaced meanwhile (a new data folder, a test's clean-up) is then simply made anew.
// Returns a warning text when the file cannot be written.
std::optional<std::string> Append(const std::string& path, const std::string& line) {
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        Files::CreateFolders(path.substr(0, slash));
    std::ofstream file(path, std::ios::out | std::ios::app | std::ios::binary);
    if (!file.is_open())
        return "SDK event log: cannot open " + path + "; entries are kept in memory only";
    file << line << '\n';
    file.flush();
    if (!file)
        return "SDK event log: cannot write " + path + "; entries are kept in memory only";
    return std::nullopt;
}

}  // namespace

std::string SdkEvent::ToJsonLine() const {
    nlohmann::ordered_json line;
    line["seq"] = seq;
    line["sdk"] = sdk;
    line["call"] = call;
    line["args"] = args.is_null() ? nlohmann::ordered_json::object() : args;
    if (!error.empty())
        line["error"] = error;
    // Replacement instead of an exception: SDK texts are data and may hold broken UTF-8.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void EventLog::Record(std::string_view sdk, std::string_view call, nlohmann::ordered_json args,
                      std::string_view error) {
    const std::string path = CurrentPath();

    std::optional<std::string> warning;
    {
        std::lock_guard lock(S().mutex);
        State& s = S();
        SdkEvent event;
        event.seq = s.nextSeq++;
        event.sdk = std::string(sdk);
        event.call = std::string(call);
        event.args = args.is_null() ? nlohmann::ordered_json::object() : std::move(args);
        event.error = std::string(error);
        if (!path.empty()) {
            warning = Append(path, event.ToJsonLine());
            if (!warning) {
                s.failingPath.clear();
            } else if (s.failingPath == path) {
                warning.reset();  // one warning for a run of failures
            } else {
                s.failingPath = path;
            }
        }
        s.events.push_back(std::move(event));
    }
    if (warning)
        Log::Warning(*warning);
}

std::vector<SdkEvent> EventLog::Events() {
    std::lock_guard lock(S().mutex);
    return S().events;
}

std::vector<SdkEvent> EventLog::Events(std::string_view sdk) {
    std::lock_guard lock(S().mutex);
    std::vector<SdkEvent> out;
    for (const auto& e : S().events) {
        if (e.sdk == sdk)
            out.push_back(e);
    }
    return out;
}

void EventLog::Clear() {
    std::lock_guard lock(S().mutex);
    S().events.clear();
}

void EventLog::SetFilePath(std::optional<std::string> path) {
    std::lock_guard lock(S().mutex);
    S().filePath = std::move(path);
}

std::string EventLog::FilePath() {
    return CurrentPath();
}

}  // namespace platform::sdk
