/*
 * Composes an entry's text and hands it to the engine log under TAG: a warning first checks the
 * log's minimum severity, an error goes through without that check.
 */
#include "mediation/Logs.h"

#include "platform/log/Log.h"

namespace vora {
namespace {

bool IsBlank(std::string_view text) {
    // An empty text gives npos too, so an omitted prefix counts as blank.
    return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

}  // namespace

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
    if (IsBlank(prefix)) {
        return std::string(message);
    }
    std::string text;
    // The 3 is the length of "-> ": prefix "Ads" and message "no fill" reserve 3 + 3 + 7 = 13.
    text.reserve(prefix.size() + 3 + message.size());
    text.append(prefix).append("-> ").append(message);
    return text;
}

}  // namespace vora
