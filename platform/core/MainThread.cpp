/*
 * Stores the engine thread's id for the inline checks to read, and reports the calls those checks
 * refuse.
 */
#include "platform/core/MainThread.h"

#include <stdexcept>
#include <string>

#include "platform/log/Log.h"

namespace platform::detail {

void SetMainThread(std::thread::id id) {
    g_mainThread.store(id, std::memory_order_relaxed);
}

void RefuseOffMainThread(const char* what) {
    Log::Error(std::string(what) + " called from a thread other than the main thread; refused");
}

}  // namespace platform::detail

namespace platform {

// A refusal is logged by MainThreadOnly before the throw; release builds never throw here.
void RequireMainThread(const char* what) {
    if (!MainThreadOnly(what)) {
        throw std::logic_error(std::string(what) + " called from a thread other than the main thread");
    }
}

}  // namespace platform
