/*
 * Supplies UTC time from a shared state behind a mutex, in one of two modes: a hand-set value that
 * moves only through Set and Advance, or the system clock plus an offset.
 */
#include "platform/core/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

namespace platform {

namespace {
struct ManualClock {
    std::mutex mutex;
    bool manual = false;
    double seconds = 0.0;
    double offset = 0.0;  // added to the system clock when not manual
};

double SystemNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
ManualClock& M() {
    static ManualClock clock;
    return clock;
}
}  // namespace

double Clock::UtcNow() {
    auto& m = M();
    std::lock_guard lock(m.mutex);
    return m.manual ? m.seconds : SystemNow() + m.offset;
}

std::int64_t Clock::UtcNowTicks() {
    // Unix second 1.5 adds 15,000,000 ticks to the epoch constant. No lock is taken here, because
    // UtcNow locks the mutex and it is not recursive.
    return kUnixEpochTicks +
           static_cast<std::int64_t>(std::llround(UtcNow() * static_cast<double>(kTicksPerSecond)));
}

void Clock::Set(double unixSeconds) {
    auto& m = M();
    std::lock_guard lock(m.mutex);
    m.manual = true;
    m.seconds = unixSeconds;
}

void Clock::Advance(double seconds) {
    auto& m = M();
    std::lock_guard lock(m.mutex);
    if (m.manual) {
        m.seconds += seconds;
    }
}

void Clock::StartAt(double unixSeconds) {
    auto& m = M();
    std::lock_guard lock(m.mutex);
    m.manual = false;
    // Stores a distance, not a time: starting at 1000 when the system says 1600 gives -600, and
    // five seconds later UtcNow returns 1005.
    m.offset = unixSeconds - SystemNow();
}

void Clock::UseSystemClock() {
    auto& m = M();
    std::lock_guard lock(m.mutex);
    m.manual = false;
    m.offset = 0.0;
}

bool Clock::isManual() {
    auto& m = M();
    std::lock_guard lock(m.mutex);
    return m.manual;
}

}  // namespace platform
