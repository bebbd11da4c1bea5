#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ResetRegistry.h"
#include "platform/storage/Protected.h"

namespace cv {

// The player's total play time across runs: the total stored when this run started plus the run's
// unscaled time since launch (paused spans left out). The total is saved when the application pauses
// and when it quits (unless the last pause notice said paused: that pause has saved already). The
// loaded total never changes during a run, so repeated saves never count the same time twice. Its start,
// save and read lines are CV_Logs debug lines.
class CV_CumulativePlaytime : public platform::Component {
public:
    // The copy that loaded the total; only it saves.
    static inline platform::Ref<CV_CumulativePlaytime> Instance;
    bool debugOn = false;
    platform::Protected<std::string> KEY_CUMULATIVE_TIMER{"cumulative_Timer"};
    // Seconds of play stored when this run started.
    static inline platform::Protected<float> cumulativeTime{0.0f};
    bool triggeredApplicationPause = false;

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Seconds of play up to now.
    float GetCumulativeTime() const;

private:
    void Save();

    static inline const bool resetRegistered_ = platform::ResetRegistry::Add("CV_CumulativePlaytime", [] {
        Instance = nullptr;
        cumulativeTime = 0.0f;
    });
};

}  // namespace cv
