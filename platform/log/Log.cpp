#include "platform/log/Log.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/log/Hex.h"
#include "platform/log/Redaction.h"

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    bool stderrEnabled = true;
    // Atomic and outside the mutex, so a filtered line costs one load and no lock.
    std::atomic<int> minimum{static_cast<int>(LogSeverity::Message)};
};

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: writers may log during static teardown
    return *state;
}

// Matches the exact lower-case name: "red" gives code 31, while "Red" or an empty name gives 39,
// the default foreground. The returned view points at a literal and stays valid.
std::string_view AnsiFor(std::string_view name) {
    struct Named {
        std::string_view name, code;
    };
    static constexpr Named kNamed[] = {
        {"white", "\x1b[97m"},   {"green", "\x1b[32m"}, {"yellow", "\x1b[33m"}, {"red", "\x1b[31m"},
        {"magenta", "\x1b[35m"}, {"gray", "\x1b[90m"},  {"grey", "\x1b[90m"},   {"cyan", "\x1b[36m"},
        {"blue", "\x1b[34m"},    {"black", "\x1b[30m"}, {"orange", "\x1b[33m"},
    };
    for (const auto& n : kNamed) {
        if (n.name == name) {
            return n.code;
        }
    }
    return "\x1b[39m";
}

// Walks the text, handing each colour tag (without its brackets) to onTag and every other run to onText.
template <typename OnText, typename OnTag>
void ScanTags(std::string_view text, OnText onText, OnTag onTag) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find('<', pos);
        if (open == std::string_view::npos) {
            break;
        }
        size_t close = text.find('>', open);
        // An unclosed '<' ends the scan, and the rest goes out as plain text below.
        if (close == std::string_view::npos) {
            break;
        }
        std::string_view inner = text.substr(open + 1, close - open - 1);
        if (inner.starts_with("color=") || inner == "/color") {
            onText(text.substr(pos, open - pos));
            onTag(inner);
        } else {
            // Other angle brackets are kept: in "a<b>c" the first run is "a<b>" and the tail is
            // "c".
            onText(text.substr(pos, close + 1 - pos));
        }
        pos = close + 1;
    }
    // pos may equal the size here, which substr accepts, so onText must cope with an empty run.
    onText(text.substr(pos));
}

void WriteStderr(const LogEntry& e) {
    // Checked once, on the first line written; redirecting stderr later does not change the
    // choice.
    static const bool tty = isatty(fileno(stderr)) != 0;
    std::string line;
    line.reserve(e.text.size() + 32);
    if (e.severity == LogSeverity::Warning) {
        line += tty ? "\x1b[33mwarning:\x1b[0m " : "warning: ";
    }
    if (e.severity == LogSeverity::Error) {
        line += tty ? "\x1b[31merror:\x1b[0m " : "error: ";
    }
    if (!e.tag.empty()) {
        line += '[';
        line += e.tag;
        line += "] ";
    }
    line += tty ? ColorTagsToAnsi(e.text) : StripColorTags(e.text);
    line += '\n';
    // The line is built first and written in one call, so its pieces are not interleaved with
    // other stderr output of the process.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

std::string_view ToString(LogSeverity severity) {
    // A switch rather than the enumeration tables of platform/core: the log sits below core.
    switch (severity) {
        case LogSeverity::Message:
            return "Message";
        case LogSeverity::Warning:
            return "Warning";
        case LogSeverity::Error:
            return "Error";
    }
    return "Unknown";
}

void Log::Write(LogSeverity severity, std::string_view tag, std::string_view text) {
    LogState& s = State();
    if (static_cast<int>(severity) < s.minimum.load(std::memory_order_relaxed)) {
        return;
    }
    // Secret settings never reach a sink; read before the log's lock, as they take a lock of their own.
    const std::vector<std::string> secrets = Redaction::SecretSettings();
    LogEntry entry{severity, Redaction::Apply(std::string(tag), secrets),
                   Redaction::Apply(std::string(text), secrets)};
    std::lock_guard lock(s.mutex);
    if (s.stderrEnabled) {
        WriteStderr(entry);
    }
    for (const auto& sink : s.sinks) {
        sink->Write(entry);
    }
}

void Log::SetMinimumSeverity(LogSeverity severity) {
    State().minimum.store(static_cast<int>(severity), std::memory_order_relaxed);
}

LogSeverity Log::MinimumSeverity() {
    return static_cast<LogSeverity>(State().minimum.load(std::memory_order_relaxed));
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    // Duplicates are not checked: a sink added twice gets each entry twice.
    std::lock_guard lock(State().mutex);
    State().sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(State().mutex);
    auto& sinks = State().sinks;
    // Drops every copy of the sink; an unknown one is ignored. As delivery holds the same lock, no
    // Log::Write is still inside the sink once this returns.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    // Affects stderr only; sinks keep receiving entries.
    State().stderrEnabled = enabled;
}

std::string StripColorTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    ScanTags(
        text, [&](std::string_view run) { out += run; }, [](std::string_view) {});
    return out;
}

std::string ColorTagsToAnsi(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    ScanTags(
        text, [&](std::string_view run) { out += run; },
        [&](std::string_view tag) {
            if (tag == "/color") {
                // Resets all attributes; no stack of outer colours is kept.
                out += "\x1b[0m";
                return;
            }
            // Skips the six characters of "color=". ScanTags passes nothing else here, so the
            // offset is in range, and an empty value ends up as the default colour.
            std::string_view value = tag.substr(6);
            // A log line is data: a malformed colour falls back to the default colour, it never throws.
            std::optional<unsigned long> rgb;
            if (value.size() == 7 && value[0] == '#') {
                rgb = ParseHex(value.substr(1));
            }
            if (rgb) {
                // Splits the number into bytes: "#FF8000" becomes 255, 128 and 0, giving
                // "38;2;255;128;0".
                out += "\x1b[38;2;" + std::to_string((*rgb >> 16) & 255) + ";" +
                       std::to_string((*rgb >> 8) & 255) + ";" + std::to_string(*rgb & 255) + "m";
            } else if (value.starts_with('#')) {
                out += "\x1b[39m";
            } else {
                out += AnsiFor(value);
            }
        });
    return out;
}

void CaptureSink::Write(const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> CaptureSink::Entries() const {
    std::lock_guard lock(mutex_);
    // The copy is made before the lock is released, so the caller's list is unaffected by later
    // writes.
    return entries_;
}

std::vector<std::string> CaptureSink::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : entries_) {
        out.push_back(e.text);
    }
    return out;
}

std::vector<std::string> CaptureSink::Texts(LogSeverity severity) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : entries_) {
        if (e.severity == severity) {
            out.push_back(e.text);
        }
    }
    return out;
}

bool CaptureSink::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    // Searches the raw text, tags included: "low ammo" is not found in "<color=red>low</color>
    // ammo". An empty fragment matches as soon as one entry exists.
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

bool CaptureSink::Contains(LogSeverity severity, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.severity == severity && e.text.find(fragment) != std::string::npos;
    });
}

size_t CaptureSink::Count(LogSeverity severity) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [&](const LogEntry& e) { return e.severity == severity; }));
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace platform
