#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Severities of the engine log, least severe first. Exceptions are logged as Error.
enum class LogSeverity { Message = 0, Warning = 1, Error = 2 };

std::string_view ToString(LogSeverity severity);

struct LogEntry {
    LogSeverity severity = LogSeverity::Message;
    std::string tag;   // optional; empty when the writer gave none
    std::string text;  // as written, rich-text colour tags included
};

class LogSink {
public:
    virtual ~LogSink() = default;
    // Called under the log's lock, so a sink sees one entry at a time.
    virtual void Write(const LogEntry& entry) = 0;
};

// The one engine log of the process. Thread-safe; texts are data, never format strings.
class Log {
public:
    static void Write(LogSeverity severity, std::string_view tag, std::string_view text);
    static void Message(std::string_view text, std::string_view tag = {}) {
        Write(LogSeverity::Message, tag, text);
    }
    static void Warning(std::string_view text, std::string_view tag = {}) {
        Write(LogSeverity::Warning, tag, text);
    }
    static void Error(std::string_view text, std::string_view tag = {}) {
        Write(LogSeverity::Error, tag, text);
    }

    // Entries less severe than the filter are dropped for every writer.
    static void SetMinimumSeverity(LogSeverity severity);
    static LogSeverity MinimumSeverity();

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    // The stderr sink is on by default; tests and benchmarks turn it off.
    static void SetStderrEnabled(bool enabled);
};

// Removes the rich-text colour tags ("<color=...>", "</color>") from a text.
std::string StripColorTags(std::string_view text);
// Replaces the colour tags with ANSI escapes (named colours and #RRGGBB).
std::string ColorTagsToAnsi(std::string_view text);

// Keeps every entry it is given; for tests.
class CaptureSink : public LogSink {
public:
    void Write(const LogEntry& entry) override;
    std::vector<LogEntry> Entries() const;
    // Texts of the entries of one severity (all severities when none is given), in order.
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogSeverity severity) const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogSeverity severity, std::string_view fragment) const;
    size_t Count(LogSeverity severity) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

}  // namespace platform
