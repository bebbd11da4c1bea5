#pragma once

#include <cstdint>

#include "platform/core/GameObject.h"

namespace cv {

// The fair-play gate's tuning, set once by the content.
struct CV_FairplaySettings {
    static constexpr std::int32_t kDefaultMaxMissed = 3;
    static constexpr std::int32_t kDefaultMaxMissedUnfair = 2;

    bool ingoreEditor = true;
    bool logsOn = false;
    platform::Prefab templateUI;
    bool checkFairPlay = true;
    std::int32_t maxMissedInterstital = kDefaultMaxMissed;
    std::int32_t maxMissedInterstital_Unfair = kDefaultMaxMissedUnfair;

    std::int32_t MaxMissedInterstital() const { return maxMissedInterstital; }
    std::int32_t MaxMissedInterstital_Unfair() const { return maxMissedInterstital_Unfair; }

    // A threshold below 1 would block every player at once (or never count): each such one is an
    // error and goes back to its default.
    void Validate();
};

}  // namespace cv
