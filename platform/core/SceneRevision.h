#pragma once

#include <cstdint>

namespace platform {

// A count of the scene changes that can change what the UI lays out, draws and hit-tests: objects
// made, activated, deactivated or destroyed, components added, enabled, disabled or destroyed, the
// hierarchy and its order, the settings of the UI's components, and the pose of watched transforms
// (Transform::Watch: those of UI elements and of what lies above a root canvas). Something derived
// from the scene may be kept while the count stays the same. Main thread only, like the scene.
class SceneRevision {
public:
    static std::uint64_t Current() { return count_; }
    static void Bump() { ++count_; }

private:
    inline static std::uint64_t count_ = 0;
};

}  // namespace platform
