#pragma once

#include <cstdint>

namespace platform {

// The current engine's clocks, as of the frame being run (all 0 before the first frame).
// Scaled time follows the time scale; real (unscaled) time is what the app or the test clock feeds.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    // Same clock as unscaledTime: real time, running while the application is paused.
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    // Real time with the paused spans left out.
    static float unscaledTimeSinceLaunch();
    static double unscaledTimeSinceLaunchAsDouble();
    static std::int64_t frameCount();
    static constexpr double kFixedDeltaTime = 0.02;
    static float fixedDeltaTime() { return static_cast<float>(kFixedDeltaTime); }
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values are taken as 0
};

}  // namespace platform
