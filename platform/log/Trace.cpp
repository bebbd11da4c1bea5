#include "platform/log/Trace.h"

#include <mutex>
#include <utility>

#include "platform/log/Log.h"
#include "platform/log/Redaction.h"

namespace platform {
namespace {

struct Secrets {
    std::mutex mutex;
    std::vector<std::string> values;
};

Secrets& TheSecrets() {
    static Secrets secrets;
    return secrets;
}

std::string Redacted(std::string text) {
    Secrets& s = TheSecrets();
    std::lock_guard lock(s.mutex);
    return Redaction::Apply(std::move(text), s.values);
}

}  // namespace

void Trace::SetEnabled(bool enabled) {
    enabled_.store(enabled, std::memory_order_relaxed);
}

void Trace::SetSecrets(std::vector<std::string> secrets) {
    Secrets& s = TheSecrets();
    std::vector<std::string> ordered = Redaction::LongestFirst(std::move(secrets));
    std::lock_guard lock(s.mutex);
    s.values = std::move(ordered);
}

std::string Trace::Quoted(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const std::string plain = Redacted(std::string(text));
    std::string out = "\"";
    for (const char c : plain) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    out += "\\x";
                    out += kDigits[byte >> 4];
                    out += kDigits[byte & 0xf];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

std::string Trace::FunctionName(std::string_view compilerName) {
    // "void vora::VORA_Manager::ShowInterstitial(std::string)" or, in a lambda,
    // "vora::MAX_Ad_Listeners::Subscribe()::<lambda(const std::string&)>": the name ends at the first
    // parenthesis, after the last space before it.
    std::string_view name = compilerName.substr(0, compilerName.find('('));
    if (const auto space = name.rfind(' '); space != std::string_view::npos) {
        name = name.substr(space + 1);
    }
    // Keep the last two parts: the class (or namespace) and the function.
    if (const auto last = name.rfind("::"); last != std::string_view::npos && last > 0) {
        if (const auto before = name.rfind("::", last - 1); before != std::string_view::npos) {
            name = name.substr(before + 2);
        }
    }
    return std::string(name);
}

void Trace::Channel(std::string_view name, std::string_view payload, std::size_t listeners) {
    std::string line = "channel ";
    line += name;
    line += " <- ";
    if (!payload.empty()) {
        line += payload;
        line += ' ';
    }
    line += '(' + std::to_string(listeners) + " listeners)";
    Write(line);
}

void Trace::Machine(std::string_view machine, std::string_view from, std::string_view command,
                    std::string_view to) {
    std::string line = "machine ";
    line += machine;
    line += ": ";
    line += from;
    line += " --";
    line += command;
    line += "--> ";
    line += to;
    Write(line);
}

void Trace::Dispatch(std::string_view what) {
    Write("dispatch <- " + std::string(what));
}

void Trace::SdkAnswer(std::string_view sdk, std::string_view call) {
    std::string line = "sdk ";
    line += sdk;
    line += " answers ";
    line += call;
    Write(line);
}

void Trace::Write(std::string_view line) {
    Log::Write(LogSeverity::Message, kTag, line);
}

}  // namespace platform
