#include "services/CV_Logs.h"

#include <string>

#include "platform/log/Log.h"

namespace cv {

std::string_view CV_Logs::OpeningTag(LOG_COLOR color) {
    switch (color) {
        case LOG_COLOR::WHITE:
            return "<color=white>";
        case LOG_COLOR::GREEN:
            return "<color=green>";
        case LOG_COLOR::YELLOW:
            return "<color=yellow>";
        case LOG_COLOR::RED:
            return "<color=red>";
        case LOG_COLOR::MAGENTA:
            return "<color=magenta>";
        case LOG_COLOR::GRAY:
            return "<color=gray>";
        case LOG_COLOR::NONE:
            break;
    }
    return {};
}

void CV_Logs::Log(std::string_view message, std::string_view prefix, LOG_COLOR color) {
    if (!debugLogs.load(std::memory_order_relaxed))
        return;
    const std::string_view open = OpeningTag(color);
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
