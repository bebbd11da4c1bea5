#pragma once

namespace app {

// Ctrl+C (SIGINT) and SIGTERM only raise a flag that the frame loops read, so the program ends
// through its normal quit path and preferences are flushed. Installed before SDL starts, so SDL
// keeps its own handler out of the way.
void InstallInterruptHandler();
bool InterruptRequested();
// For tests: lowers the flag again.
void ClearInterrupt();

}  // namespace app
