#include "mediation/Logs.h"

#include "platform/log/AsciiText.h"
#include "platform/log/Log.h"

namespace vora {
void Logs::Message(std::string_view, std::string_view, std::string_view, bool) {}

void Logs::Warning(std::string_view message, std::string_view prefix) {
    if (platform::Log::MinimumSeverity() > platform::LogSeverity::Warning) {
        return;  // filtered anyway: spare building the text
    }
    platform::Log::Warning(Compose(message, prefix), TAG);
}

void Logs::Error(std::string_view message, std::string_view prefix) {
    platform::Log::Error(Compose(message, prefix), TAG);
}

std::string Logs::Compose(std::string_view message, std::string_view prefix) {
    if (platform::ascii::IsBlank(prefix)) {
        return std::string(message);
    }
    std::string text;
    text.reserve(prefix.size() + 3 + message.size());
    text.append(prefix).append("-> ").append(message);
    return text;
}

}  // namespace vora
