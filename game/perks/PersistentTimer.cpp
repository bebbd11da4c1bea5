#include "game/perks/PersistentTimer.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "platform/core/Clock.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/render/TextLabel.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/TextForms.h"
#include "services/CV_Logs.h"

namespace game {
namespace {

using LOG_COLOR = cv::CV_Logs::LOG_COLOR;

// Unreadable text and non-finite numbers both give nullopt; an infinite end would otherwise never
// be reached.
std::optional<double> ReadTime(const std::string& key) {
    std::optional<double> value = platform::TextForms::ParseDouble(platform::PlayerPrefs::GetString(key));
    if (value && !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::int32_t PersistentTimer::WholeSeconds(double seconds) {
    if (std::isnan(seconds)) {
        return 0;
    }
    // Rounds toward zero, 2.9 to 2 and -0.4 to 0. The clamps below are needed because converting a
    // double outside the target's range is undefined in C++.
    const double whole = std::trunc(seconds);
    if (whole >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (whole <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(whole);
}

std::string PersistentTimer::SecondsToHMS(int seconds) {
    if (seconds <= 0) {
        return "00:00:00";
    }
    // 3725 seconds give 01:02:05. The remainders hold each field to two digits, so the text fits
    // the buffer.
    const int hours = (seconds / 3600) % 24;
    const int minutes = (seconds / 60) % 60;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds % 60);
    return text;
}

bool PersistentTimer::KeysExist() const {
    return platform::PlayerPrefs::HasKey(StartKey()) && platform::PlayerPrefs::HasKey(EndKey());
}

void PersistentTimer::Save(bool start, bool end) const {
    if (start) {
        platform::PlayerPrefs::SetString(StartKey(), platform::TextForms::Double(startTimeUnix));
    }
    if (end) {
        platform::PlayerPrefs::SetString(EndKey(), platform::TextForms::Double(endTimeUnix));
    }
    platform::PlayerPrefs::SaveLater();
}

void PersistentTimer::Awake() {
    // Without both keys there is no record to resume, and OnTimerOver is not raised.
    if (!KeysExist()) {
        cv::CV_Logs::Log("AWAKE: TIMER WAS NEVER ACTIVATE", Prefix(), LOG_COLOR::WHITE);
        UpdateTimerText();
        return;
    }
    const std::optional<double> start = ReadTime(StartKey());
    const std::optional<double> end = ReadTime(EndKey());
    if (!start || !end) {
        // Nothing trustworthy to resume: the cool-down is taken as over rather than as endless.
        platform::Log::Warning(Prefix() + " stored time does not read back (" + StartKey() + ", " + EndKey() +
                               "); the cool-down counts as over");
        startTimeUnix = 0.0;
        endTimeUnix = 0.0;
        currentTimeUnix = platform::Clock::UtcNow();
        GoIdle();
        return;
    }
    startTimeUnix = *start;
    endTimeUnix = *end;
    Resume(true);
}

void PersistentTimer::OnApplicationPause(bool paused) {
    // Time away is measured by the wall clock. An expired record goes through GoIdle on each
    // return, so listeners of OnTimerOver must cope with repeats.
    if (!paused && KeysExist()) {
        Resume(false);
    }
}

void PersistentTimer::Resume(bool atCreation) {
    const double now = platform::Clock::UtcNow();
    currentTimeUnix = now;
    double remaining = endTimeUnix - now;
    const double span = endTimeUnix - startTimeUnix;
    // With start 1000, end 1600 and the clock now at 700, 900 seconds would remain of a 600 second
    // span; the result is 600 left, start 700 and end 1300.
    if (remaining > 0.0 && remaining > span) {
        // The wall clock was set back past the start: at most one whole cool-down is left, counted
        // from now, and the record says so for the next start.
        remaining = span > 0.0 ? span : 0.0;
        startTimeUnix = now;
        endTimeUnix = now + remaining;
        Save(true, true);
        cv::CV_Logs::Log("WALL CLOCK SET BACK: TIMER RE-ANCHORED", Prefix(), LOG_COLOR::YELLOW);
    }
    timerIsActive = remaining > 0.0;
    if (timerIsActive) {
        remainingSeconds = WholeSeconds(remaining);
        if (atCreation) {
            cv::CV_Logs::Log("AWAKE: TIMER ACTIVE", Prefix(), LOG_COLOR::WHITE);
        }
        CountDown();
        return;
    }
    if (atCreation) {
        cv::CV_Logs::Log("AWAKE: TIMER NOT ACTIVE", Prefix(), LOG_COLOR::WHITE);
    }
    GoIdle();
}

void PersistentTimer::GoIdle() {
    // Cleared first: UpdateTimerText blanks the label only when the flag is off, and a listener
    // may ask for the flag, as PerkManager::CanUse does.
    timerIsActive = false;
    tweenCountDown.Kill();
    UpdateTimerText();
    OnTimerOver.Invoke();
}

void PersistentTimer::StartTimer() {
    const double now = platform::Clock::UtcNow();
    const int seconds = timerInSeconds != nullptr ? timerInSeconds->Value() : 0;
    startTimeUnix = now;
    endTimeUnix = now + static_cast<double>(seconds);
    timerIsActive = true;
    // Saved before the countdown begins, so the cool-down survives the game being closed.
    Save(true, true);
    remainingSeconds = WholeSeconds(endTimeUnix - startTimeUnix);
    CountDown();
}

void PersistentTimer::StopTimer() {
    timerIsActive = false;
    tweenCountDown.Kill();
    // Unlike GoIdle, this moves the stored end to now, so the next Resume finds nothing left. The
    // stored start stays as it was.
    endTimeUnix = platform::Clock::UtcNow();
    Save(false, true);
    UpdateTimerText();
    OnTimerOver.Invoke();
}

void PersistentTimer::CountDown() {
    // An earlier tween would otherwise complete as well and end the new cool-down too soon.
    tweenCountDown.Kill();
    cv::CV_Logs::Log("START TIMER OF " + std::to_string(remainingSeconds), Prefix(), LOG_COLOR::YELLOW);
    // Also recomputes remainingSeconds from the clock, and that value becomes the tween's duration
    // below.
    UpdateTimerText();
    lastUpdateTime = platform::Time::time();
    // The raw `this` is safe: the tween is dropped, unrun, when this component is destroyed.
    auto progress = std::make_shared<float>(0.0f);
    tweenCountDown =
        platform::Tween::To([progress] { return *progress; }, [progress](float v) { *progress = v; }, 1.0f,
                            static_cast<float>(remainingSeconds))
            .SetEase(platform::Ease::Linear)
            .SetOwner(this)
            .OnUpdate([this] {
                if (platform::Time::time() >= lastUpdateTime + 1.0f) {
                    UpdateTimerText();
                    lastUpdateTime = platform::Time::time();
                }
            })
            .OnComplete([this] {
                timerIsActive = false;
                UpdateTimerText();
                OnTimerOver.Invoke();
            });
}

void PersistentTimer::UpdateTimerText() {
    // Both fields are refreshed even without a label; remainingSeconds can go negative once the
    // end has passed.
    currentTimeUnix = platform::Clock::UtcNow();
    remainingSeconds = WholeSeconds(endTimeUnix - currentTimeUnix);
    if (platform::TextLabel* label = timerText.get()) {
        label->SetText(timerIsActive ? SecondsToHMS(remainingSeconds) : std::string());
    }
}

}  // namespace game
