#pragma once

#include <atomic>

#include "platform/core/ResetRegistry.h"

namespace cv {

// Start-up of Firebase: Analytics set-up and remote configuration. For now only the process-wide flags
// that other services read; they are set on the main thread by the start-up flow and read from
// anywhere, hence atomic. Both stay true for the rest of the process once set.
class CV_FirebaseInit {
public:
    // Firebase Analytics has been switched on in this run.
    static inline std::atomic<bool> isFirebaseAnalyticsInitialized{false};
    // Remote values have been applied in this run.
    static inline std::atomic<bool> isFirebaseRemoteConfigInitialized{false};

    static inline const bool resetRegistered_ = platform::ResetRegistry::Add("CV_FirebaseInit flags", [] {
        isFirebaseAnalyticsInitialized = false;
        isFirebaseRemoteConfigInitialized = false;
    });
};

}  // namespace cv
