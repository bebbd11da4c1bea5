#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The flow trace: one log line (tag "trace") for each channel raise, machine transition, dispatcher
// hop and SDK answer, in fixed formats, so that a move or an ad reads top to bottom:
//
//     channel NAME <- PAYLOAD (N listeners)
//     machine M: FROM --COMMAND--> TO
//     dispatch <- WHAT
//     sdk NAME answers CALL
//
// Off unless switched on; every caller asks On() before it builds any text, so a run without the trace
// pays one relaxed load per event. Thread-safe.
class Trace {
public:
    static constexpr std::string_view kTag = "trace";

    static bool On() { return enabled_.load(std::memory_order_relaxed); }
    static void SetEnabled(bool enabled);
    // Texts that never appear in a payload (the secret settings' values): each is written as the log's one
    // redaction writes it (Redaction::kRedacted).
    static void SetSecrets(std::vector<std::string> secrets);

    // 'payload' as Quoted or another Text function made it; empty for a channel without payload.
    static void Channel(std::string_view name, std::string_view payload, std::size_t listeners);
    static void Machine(std::string_view machine, std::string_view from, std::string_view command,
                        std::string_view to);
    static void Dispatch(std::string_view what);
    static void SdkAnswer(std::string_view sdk, std::string_view call);

    // The function a compiler's function name (std::source_location::function_name) is in, as a reader
    // looks it up: "Class::Function", without namespaces, return type or parameters; for a lambda, the
    // function it is written in.
    static std::string FunctionName(std::string_view compilerName);

    // A text payload as a trace line shows it: secrets redacted, then in double quotes with quotes,
    // backslashes and control bytes escaped (\", \\, \n, \t, \xNN), so that one payload is one line.
    static std::string Quoted(std::string_view text);

private:
    static void Write(std::string_view line);
    static inline std::atomic<bool> enabled_{false};
};

}  // namespace platform
