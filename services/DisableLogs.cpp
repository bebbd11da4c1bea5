/*
 * Passes the component's own severity to the shared log during Awake.
 */
#include "services/DisableLogs.h"

namespace cv {

void DisableLogs::Awake() {
    platform::Log::SetMinimumSeverity(logLevel);
}

}  // namespace cv
