#pragma once

#include <optional>
#include <string_view>

#include "platform/sdk/firebase/Task.h"

namespace platform::sdk {
class SimulatedSdk;
}

namespace platform::sdk::firebase {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
std::string_view ToString(DependencyStatus status);
std::optional<DependencyStatus> DependencyStatusFromText(std::string_view text);

// The app-level part of the simulated Firebase: the dependency check that comes before anything else of
// Firebase. Recorded under "firebase" as "CheckAndFixDependenciesAsync" and its answer
// "DependencyCheckCompleted".
class FirebaseApp {
public:
    // Completes on the SDK's thread after the latency with the knob "dependencies.status" (default
    // "Available"), or a scripted {"status": "..."}; a scripted error
    // faults the task instead.
    static Task<DependencyStatus> CheckAndFixDependenciesAsync();

    // The simulated Firebase ("sdk.firebase", shared by analytics and remote config): settings and
    // scripted outcomes by call name ("CheckAndFixDependenciesAsync", "SetDefaultsAsync", "FetchAsync",
    // "ActivateAsync", the analytics calls).
    static SimulatedSdk& simulation();

    FirebaseApp() = delete;
};

}  // namespace platform::sdk::firebase
