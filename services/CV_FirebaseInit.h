#pragma once

#include <atomic>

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
};

}  // namespace cv
