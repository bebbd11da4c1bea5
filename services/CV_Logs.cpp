/*
 * Builds one line from a prefix and a message and hands it to the platform log. The debug path
 * checks its switch first and takes a colour tag from a compile-time table, while the error path
 * has neither switch nor colour.
 */
#include "services/CV_Logs.h"

#include <string>

#include "platform/core/EnumText.h"
#include "platform/log/Log.h"

namespace cv {

std::string_view CV_Logs::OpeningTag(LOG_COLOR color) {
    // NONE has no row: its lines go untagged, like values outside the enumeration.
    static constexpr auto kTags = platform::MakeEnumText<LOG_COLOR>({
        {LOG_COLOR::WHITE, "<color=white>"},
        {LOG_COLOR::GREEN, "<color=green>"},
        {LOG_COLOR::YELLOW, "<color=yellow>"},
        {LOG_COLOR::RED, "<color=red>"},
        {LOG_COLOR::MAGENTA, "<color=magenta>"},
        {LOG_COLOR::GRAY, "<color=gray>"},
    });
    return kTags.ToText(color);
}

void CV_Logs::Log(std::string_view message, std::string_view prefix, LOG_COLOR color) {
    // Relaxed order is enough because the flag guards no other data; a thread that sees a flip
    // late only prints or drops a line.
    if (!debugLogs.load(std::memory_order_relaxed)) {
        return;
    }
    const std::string_view open = OpeningTag(color);
    // The closing tag depends on the opening one, so an untagged line never ends in a stray
    // closing tag.
    const std::string_view close = open.empty() ? std::string_view{} : std::string_view{"</color>"};
    std::string line;
    line.reserve(open.size() + prefix.size() + message.size() + close.size());
    line.append(open).append(prefix).append(message).append(close);
    platform::Log::Message(line);
}

void CV_Logs::Error(std::string_view message, std::string_view prefix) {
    std::string line;
    line.reserve(prefix.size() + message.size());
    line.append(prefix).append(message);
    platform::Log::Error(line);
}

}  // namespace cv
