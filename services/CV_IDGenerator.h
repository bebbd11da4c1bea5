#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/ResetRegistry.h"
#include "platform/storage/Protected.h"

namespace cv {

// Fixes the run's pacing (frame rate, vertical sync, tween room) and gives the installation its install
// ID, a random GUID kept in the tamper-resistant preferences, which attribution and analytics receive as
// their user id. One live copy per process; a later copy destroys its own object and changes nothing.
class CV_IDGenerator : public platform::Component {
public:
    static constexpr int kTargetFrameRate = 30;
    static constexpr int kVSyncCount = 0;
    static constexpr int kTweenCapacity = 400;
    static constexpr int kSequenceCapacity = 400;

    bool debugOn = true;
    platform::Protected<std::string> KEY_user{"CV_ID"};

    // The install ID of this process (set at the first copy's creation).
    static inline platform::Protected<std::string> CV_ID;
    static inline platform::Ref<CV_IDGenerator> instance;
    // No install ID was stored when this run started: true for the whole first run of an install.
    static inline bool FirstSession = true;

    void Awake() override;

private:
    void GenerateID();

    static inline const bool resetRegistered_ = platform::ResetRegistry::Add("CV_IDGenerator", [] {
        CV_ID = "";
        instance = nullptr;
        FirstSession = true;
    });
};

}  // namespace cv
