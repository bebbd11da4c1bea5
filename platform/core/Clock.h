#pragma once

#include <cstdint>

namespace platform {

// The UTC wall clock. Follows the system clock unless it was set by hand (tests, stepped headless
// runs) or started at another time (StartAt).
struct Clock {
    // Seconds since 1970-01-01 00:00:00 UTC, with fraction.
    static double UtcNow();
    // The same instant in 100-nanosecond ticks since 0001-01-01 00:00:00 UTC.
    static std::int64_t UtcNowTicks();
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    // Hand control, for tests: the clock stands at the set time until advanced or reset.
    static void Set(double unixSeconds);
    static void Advance(double seconds);  // only when set by hand
    // Runs at the system clock's pace from the given time on (a run started with --utc-start).
    static void StartAt(double unixSeconds);
    // Back to the system clock itself.
    static void UseSystemClock();
    static bool isManual();
};

}  // namespace platform
