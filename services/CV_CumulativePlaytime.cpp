#include "services/CV_CumulativePlaytime.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/TextForms.h"

namespace cv {
namespace {

std::string Seconds(float value) {
    return platform::TextForms::Float(value);
}

}  // namespace

void CV_CumulativePlaytime::Start() {
    platform::GameObject::DontDestroyOnLoad(gameObject());
    if (Instance.get() != nullptr) {
        return;
    }
    Instance = this;
    cumulativeTime = platform::SecurePrefs::GetFloat(KEY_CUMULATIVE_TIMER.get(), 0.0f);
    platform::Log::Message("CV_CUMULATIVE TIME: ON START: " + Seconds(cumulativeTime));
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
    platform::Log::Message("CV_CUMULATIVE TIME: ON GET:" + Seconds(cumulativeTime) + Seconds(sinceLaunch));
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
    platform::Log::Message("CV_CUMULATIVE TIME: ON SAVE:" + Seconds(cumulativeTime) + Seconds(sinceLaunch));
}

}  // namespace cv
