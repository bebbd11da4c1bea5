/*
 * Turns SIGINT and SIGTERM into one atomic flag that the frame loops poll, because a signal
 * handler may do little more than store to a lock-free atomic.
 */
#include "app/Interrupt.h"

#include <atomic>
#include <csignal>

namespace app {

namespace {

std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

extern "C" void OnInterrupt(int) {
    g_interrupted.store(true);
}

}  // namespace

void InstallInterruptHandler() {
    std::signal(SIGINT, &OnInterrupt);
    std::signal(SIGTERM, &OnInterrupt);
}

bool InterruptRequested() {
    return g_interrupted.load();
}

void ClearInterrupt() {
    g_interrupted.store(false);
}

}  // namespace app
