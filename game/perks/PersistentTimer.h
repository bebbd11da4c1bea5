#pragma once

#include <cstdint>
#include <string>

#include "platform/assets/SceneEvent.h"
#include "platform/assets/SharedVariable.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/timing/Tween.h"

namespace platform {
class TextLabel;
}

namespace game {

// A cool-down measured on the wall clock: started, it keeps its start and end (Unix seconds) in
// the plain preferences at once, so it runs on while the application is paused or closed and is
// found running or over when the component wakes and whenever the application comes back. A
// scaled-time tween paces the label (at most once a second of game time) and decides when the
// countdown completes; the seconds shown always come from the wall clock.
//
// The stored record is distrusted where it could make a cool-down wrong: a time that does not
// read back, or is not finite, counts as a cool-down that is over; a wall clock set back is never
// allowed to make the remainder longer than the cool-down was, and the record is re-anchored at
// the new time so the next start agrees.
class PersistentTimer : public platform::Component {
public:
    static constexpr const char* kStartKeyPrefix = "Timer_StartTime";
    static constexpr const char* kEndKeyPrefix = "Timer_EndTime";

    std::string id;
    double startTimeUnix = 0.0;
    double endTimeUnix = 0.0;
    double currentTimeUnix = 0.0;
    bool timerIsActive = false;
    platform::IntVariable* timerInSeconds = nullptr;
    platform::Ref<platform::TextLabel> timerText;
    platform::Tween tweenCountDown;
    std::int32_t remainingSeconds = 0;
    float lastUpdateTime = 0.0f;
    platform::SceneEvent<> OnTimerOver;

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    void StartTimer();
    void StopTimer();
    bool IsTimerActive() const { return timerIsActive; }
    void UpdateTimerText();
    // "HH:MM:SS" of the span's day part (whole days are not shown); "00:00:00" for 0 or less.
    static std::string SecondsToHMS(int seconds);

    // Whole seconds of a span, truncated toward zero and saturated to 32 bits (0 for NaN).
    static std::int32_t WholeSeconds(double seconds);

private:
    std::string StartKey() const { return kStartKeyPrefix + id; }
    std::string EndKey() const { return kEndKeyPrefix + id; }
    std::string Prefix() const { return "Persistent Timer " + id + ":"; }
    bool KeysExist() const;
    // Running or over against the in-memory record, as at creation and on return from pause.
    void Resume(bool atCreation);
    void GoIdle();
    void CountDown();
    void Save(bool start, bool end) const;
};

}  // namespace game
