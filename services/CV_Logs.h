#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/core/ResetRegistry.h"

namespace cv {

// The logging facade of the services and the game: tagged, coloured debug lines that stay silent
// unless the process-wide switch is on, and errors that always reach the engine log.
class CV_Logs {
public:
    // Colour of a debug line; the values are fixed because scenes and callers store them as numbers.
    enum class LOG_COLOR : std::int32_t {
        NONE = 0,  // written as "NULL"
        WHITE = 1,
        GREEN = 2,
        YELLOW = 3,
        RED = 4,
        MAGENTA = 5,
        GRAY = 6,
    };

    // Switch of Log; off at start and never turned on by the system itself. Atomic because any
    // thread may log while a build or a test flips it.
    static inline std::atomic<bool> debugLogs{false};
    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("CV_Logs switches", [] { debugLogs = false; });

    // One message-severity entry: opening colour tag, prefix, message, closing tag. Untagged for NONE
    // and for values outside the enumeration. Nothing is built while debugLogs is off.
    static void Log(std::string_view message, std::string_view prefix, LOG_COLOR color);
    // One error-severity entry, prefix then message, whatever debugLogs says.
    static void Error(std::string_view message, std::string_view prefix);

    // The opening tag of a colour ("<color=red>"), empty for NONE and unknown values.
    static std::string_view OpeningTag(LOG_COLOR color);

    CV_Logs() = delete;
};

}  // namespace cv
