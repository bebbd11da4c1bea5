#include "platform/sdk/EventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/log/Log.h"
#include "platform/log/Redaction.h"
#include "platform/storage/Application.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"

namespace platform::sdk {
namespace {

using Json = nlohmann::ordered_json;

struct State {
    std::mutex mutex;
    std::uint64_t nextSeq = 1;
    bool capture = false;
    std::vector<SdkEvent> events;
    std::optional<std::string> filePath;
    std::string failingPath;  // warned about; cleared by the next good write
    std::string openedPath;   // the file whose end has been checked for a cut-short line
    std::string refusedPath;  // held something other than a regular file: not written for the run
    std::uintmax_t maxBytes = EventLog::kMaxFileBytes;
    std::set<std::string, std::less<>> secrets;
    // The file kept open between entries, and the path it was opened at.
    int fd = -1;
    std::string fdPath;
    // A full file is moved aside outside the lock; entries recorded meanwhile wait here, in order, and
    // go to the new file after the entry that moved it.
    bool rotating = false;
    std::vector<std::string> held;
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

// The texts to redact, ordered as the one redaction wants them. Settings are read outside the log's
// lock: they take a lock of their own.
std::vector<std::string> CurrentSecrets() {
    std::vector<std::string> out = Redaction::SecretSettings();
    {
        std::lock_guard lock(S().mutex);
        out.insert(out.end(), S().secrets.begin(), S().secrets.end());
    }
    return Redaction::LongestFirst(std::move(out));
}

std::string Redact(std::string text, const std::vector<std::string>& secrets) {
    return Redaction::Apply(std::move(text), secrets);
}

Json Redact(const Json& value, const std::vector<std::string>& secrets) {
    if (value.is_string()) {
        return Redact(value.get<std::string>(), secrets);
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& v : value) {
            out.push_back(Redact(v, secrets));
        }
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (const auto& [name, v] : value.items()) {
            out[Redact(name, secrets)] = Redact(v, secrets);
        }
        return out;
    }
    return value;
}

// Whether the file holds a last line not ended (a run stopped mid-write). Read through the bounded
// reader, which refuses anything but a regular file without waiting on it.
bool EndsCutShort(const std::string& path) {
    const auto contents = Files::Read(path);
    return contents && !contents->empty() && contents->back() != '\n';
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The outcome of opening the log for one entry.
struct Opened {
    int fd = -1;
    std::string problem;   // why it could not be opened, when fd < 0
    bool refused = false;  // the path holds something other than a regular file
};

// One open that neither follows a link nor waits on a FIFO (a FIFO without a reader fails with ENXIO, one
// with a reader opens and is refused by the look at what was opened), creating the file private.
Opened OpenForAppend(const std::string& path) {
    Opened out;
    out.fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (out.fd < 0) {
        const int code = errno;
        out.refused = code == ELOOP || code == ENXIO || code == EISDIR;
        out.problem = code == ELOOP    ? "a symbolic link, which is not followed"
                      : code == EISDIR ? "a folder"
                      : code == ENXIO  ? "not a regular file"
                                       : std::strerror(code);
        return out;
    }
    struct stat info {};
    if (::fstat(out.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(out.fd);
        out.fd = -1;
        out.refused = true;
        out.problem = "not a regular file";
    }
    return out;
}

void CloseFile(State& s) {
    if (s.fd >= 0) {
        ::close(s.fd);
    }
    s.fd = -1;
    s.fdPath.clear();
}

// Whether the open file is still the one at the path: a file removed or replaced meanwhile (a new data
// folder, a test's clean-up) is then simply made anew. The path is looked at without following a link.
// `open` is then the open file's status.
bool StillAtPath(const State& s, const std::string& path, struct stat& open) {
    struct stat atPath {};
    return s.fd >= 0 && s.fdPath == path && ::lstat(path.c_str(), &atPath) == 0 &&
           ::fstat(s.fd, &open) == 0 && atPath.st_dev == open.st_dev && atPath.st_ino == open.st_ino;
}

// What Append asks of its caller.
struct Appended {
    std::optional<std::string> warning;
    bool rotate = false;  // the file is full: move it aside (outside the lock) and append again
};

// Appends lines; called under the lock. The file stays open between entries. `mayRotate` is false for
// the append right after a rotation, which goes to the new file whatever its size.
Appended Append(State& s, const std::string& path, const std::string& lines, bool mayRotate) {
    Appended out;
    if (s.refusedPath == path) {
        return out;  // told once; no event log at this path for the run
    }
    bool repair = false;
    struct stat info {};
    bool sized = true;
    if (!StillAtPath(s, path, info)) {
        CloseFile(s);
        const auto slash = path.find_last_of('/');
        if (slash != std::string::npos && slash > 0) {
            Files::CreateFolders(path.substr(0, slash));
        }
        Opened file = OpenForAppend(path);
        if (file.fd < 0) {
            if (file.refused) {
                s.refusedPath = path;
                out.warning = "SDK event log: " + path + " is " + file.problem +
                              "; no event log is written in this run";
            } else {
                out.warning =
                    "SDK event log: cannot open " + path + " (" + file.problem + "); entries are not written";
            }
            return out;
        }
        s.fd = file.fd;
        s.fdPath = path;
        if (s.openedPath != path) {
            s.openedPath = path;
            repair = EndsCutShort(path);
        }
        sized = ::fstat(s.fd, &info) == 0;
    }
    const auto size = sized ? static_cast<std::uintmax_t>(info.st_size) : 0;
    if (mayRotate && size > 0 && size + lines.size() + (repair ? 1 : 0) > s.maxBytes) {
        CloseFile(s);
        out.rotate = true;  // the cut-short line goes with the old file
        return out;
    }
    std::string text = repair ? "\n" : "";
    text += lines;
    if (!WriteAll(s.fd, text)) {
        const int code = errno;
        CloseFile(s);
        out.warning =
            "SDK event log: cannot write " + path + " (" + std::strerror(code) + "); entries are not written";
    }
    return out;
}

}  // namespace

std::string SdkEvent::ToJsonLine() const {
    nlohmann::ordered_json line;
    line["seq"] = seq;
    line["sdk"] = sdk;
    line["call"] = call;
    line["args"] = args.is_null() ? nlohmann::ordered_json::object() : args;
    if (!error.empty()) {
        line["error"] = error;
    }
    // Replacement instead of an exception: SDK texts are data and may hold broken UTF-8.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void EventLog::Record(std::string_view sdk, std::string_view call, nlohmann::ordered_json args,
                      std::string_view error) {
    const std::string path = CurrentPath();
    const auto secrets = CurrentSecrets();

    std::optional<std::string> warning;
    // One warning for a run of failures.
    auto noteOutcome = [&](State& s, std::optional<std::string> w) {
        if (!w) {
            s.failingPath.clear();
        } else if (s.failingPath != path) {
            s.failingPath = path;
            warning = std::move(w);
        }
    };
    bool rotate = false;
    std::string line;
    {
        std::lock_guard lock(S().mutex);
        State& s = S();
        SdkEvent event;
        event.seq = s.nextSeq++;
        event.sdk = std::string(sdk);
        event.call = Redact(std::string(call), secrets);
        event.args = args.is_null() ? Json::object() : Redact(args, secrets);
        event.error = Redact(std::string(error), secrets);
        if (!path.empty()) {
            line = event.ToJsonLine() + '\n';
            if (s.rotating) {
                s.held.push_back(std::move(line));
            } else {
                Appended appended = Append(s, path, line, true);
                rotate = appended.rotate;
                s.rotating = rotate;
                noteOutcome(s, std::move(appended.warning));
            }
        }
        if (s.capture) {
            s.events.push_back(std::move(event));
        }
    }
    if (rotate) {
        // The rename may wait on the disk; entries of other threads are held meanwhile, not blocked.
        std::error_code ec;
        std::filesystem::rename(path, EventLog::RotatedPath(path), ec);
        std::lock_guard lock(S().mutex);
        State& s = S();
        std::string lines = std::move(line);
        for (const std::string& held : s.held) {
            lines += held;
        }
        s.held.clear();
        s.rotating = false;
        if (ec) {
            noteOutcome(s, "SDK event log: cannot move " + path + " aside: " + ec.message());
        } else {
            noteOutcome(s, Append(s, path, lines, false).warning);
        }
    }
    if (warning) {
        Log::Warning(*warning);
    }
}

std::vector<SdkEvent> EventLog::Events() {
    std::lock_guard lock(S().mutex);
    return S().events;
}

std::vector<SdkEvent> EventLog::Events(std::string_view sdk) {
    std::lock_guard lock(S().mutex);
    std::vector<SdkEvent> out;
    for (const auto& e : S().events) {
        if (e.sdk == sdk) {
            out.push_back(e);
        }
    }
    return out;
}

void EventLog::Clear() {
    std::lock_guard lock(S().mutex);
    S().events.clear();
    S().nextSeq = 1;
}

void EventLog::SetCaptureEnabled(bool enabled) {
    std::lock_guard lock(S().mutex);
    S().capture = enabled;
    if (!enabled) {
        S().events.clear();
    }
}

bool EventLog::captureEnabled() {
    std::lock_guard lock(S().mutex);
    return S().capture;
}

void EventLog::RegisterSecret(std::string_view value) {
    if (value.empty()) {
        return;
    }
    std::lock_guard lock(S().mutex);
    S().secrets.emplace(value);
}

void EventLog::ClearSecrets() {
    std::lock_guard lock(S().mutex);
    S().secrets.clear();
}

void EventLog::SetFilePath(std::optional<std::string> path) {
    std::lock_guard lock(S().mutex);
    S().filePath = std::move(path);
    S().refusedPath.clear();
    CloseFile(S());
}

std::string EventLog::FilePath() {
    return CurrentPath();
}

std::string EventLog::RotatedPath(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1) {
        return path + ".1";
    }
    return path.substr(0, dot) + ".1" + path.substr(dot);
}

void EventLog::SetMaxFileBytesForTesting(std::optional<std::uintmax_t> bytes) {
    std::lock_guard lock(S().mutex);
    S().maxBytes = bytes.value_or(kMaxFileBytes);
}

}  // namespace platform::sdk
