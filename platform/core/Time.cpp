/*
 * Reads the current engine's clocks afresh on each call and keeps no time of its own; the time
 * scale is the one value written here.
 */
#include "platform/core/Time.h"

#include "platform/core/EngineState.h"

namespace platform {

namespace {
detail::EngineState& S() {
    return Engine::Get().state();
}
}  // namespace

float Time::deltaTime() {
    return S().deltaTime;
}
float Time::unscaledDeltaTime() {
    return S().unscaledDeltaTime;
}
float Time::time() {
    // A float has 24 significant bits, so beyond 131072 seconds (about 36 hours) neighbouring
    // values are 1/64 s apart; timeAsDouble returns the value without this narrowing.
    return static_cast<float>(S().time);
}
double Time::timeAsDouble() {
    return S().time;
}
float Time::unscaledTime() {
    return static_cast<float>(S().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return S().unscaledTime;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(S().unscaledTime);
}
double Time::realtimeSinceStartupAsDouble() {
    return S().unscaledTime;
}
float Time::unscaledTimeSinceLaunch() {
    return static_cast<float>(S().sinceLaunch);
}
double Time::unscaledTimeSinceLaunchAsDouble() {
    return S().sinceLaunch;
}
std::int64_t Time::frameCount() {
    return S().frameCount;
}
float Time::timeScale() {
    return S().timeScale;
}
void Time::SetTimeScale(float scale) {
    S().timeScale = scale < 0.0f ? 0.0f : scale;
}

}  // namespace platform
