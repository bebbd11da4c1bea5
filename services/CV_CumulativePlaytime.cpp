#include "services/CV_CumulativePlaytime.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/TextForms.h"
#include "services/CV_Logs.h"

namespace cv {
namespace {

constexpr std::string_view kPrefix = "CV_CUMULATIVE TIME: ";

std::string Seconds(float value) {
    return platform::TextForms::Float(value);
}

// The start, save and read lines trace every run; they go through the services' debug switch so
// that the program's console stays quiet unless a build turns the debug lines on.
void Trace(const std::string& text) {
    CV_Logs::Log(text, kPrefix, CV_Logs::LOG_COLOR::NONE);
}

}  // namespace

void CV_CumulativePlaytime::Start() {
    platform::GameObject::DontDestroyOnLoad(gameObject());
    if (Instance.get() != nullptr) {
        return;
    }
    Instance = this;
    cumulativeTime = platform::SecurePrefs::GetFloat(KEY_CUMULATIVE_TIMER.get(), 0.0f);
    Trace("ON START: " + Seconds(cumulativeTime));
    if (debugOn) {
        platform::Log::Message("CUMULATIVE TIME:STORED:" + Seconds(cumulativeTime));
    }
}

void CV_CumulativePlaytime::OnApplicationPause(bool paused) {
    triggeredApplicationPause = paused;
    if (paused) {
        Save();
    }
}

void CV_CumulativePlaytime::OnApplicationQuit() {
    if (!triggeredApplicationPause) {
        Save();
    }
}

float CV_CumulativePlaytime::GetCumulativeTime() const {
    const float sinceLaunch = platform::Time::unscaledTimeSinceLaunch();
    Trace("ON GET:" + Seconds(cumulativeTime) + Seconds(sinceLaunch));
    return cumulativeTime + sinceLaunch;
}

void CV_CumulativePlaytime::Save() {
    // A copy that has not loaded the total (a later duplicate, or this one before its first frame)
    // would write the run's time alone over the stored total.
    if (Instance.get() != this) {
        return;
    }
    const float sinceLaunch = platform::Time::unscaledTimeSinceLaunch();
    platform::SecurePrefs::SetFloat(KEY_CUMULATIVE_TIMER.get(), cumulativeTime + sinceLaunch);
    Trace("ON SAVE:" + Seconds(cumulativeTime) + Seconds(sinceLaunch));
}

}  // namespace cv
