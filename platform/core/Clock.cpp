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
};
ManualClock& M() {
    static ManualClock clock;
    return clock;
}
}  // namespace

double Clock::UtcNow() {
    {
        auto& m = M();
        std::lock_guard lock(m.mutex);
        if (m.manual)
            return m.seconds;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

std::int64_t Clock::UtcNowTicks() {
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
    if (m.manual)
        m.seconds += seconds;
}

void Clock::UseSystemClock() {
    auto& m = M();
    std::lock_guard lock(m.mutex);
    m.manual = false;
}

bool Clock::isManual() {
    auto& m = M();
    std::lock_guard lock(m.mutex);
    return m.manual;
}

}  // namespace platform
