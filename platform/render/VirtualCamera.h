#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/InstanceList.h"

namespace platform {

// One view of the scene that the main camera can take: the pose of this object's transform and an
// orthographic size. Among the live virtual cameras that are active and enabled, the one with the
// highest priority is live (ties: the one enabled most recently); the CameraBrain on the main
// camera blends to it.
class VirtualCamera : public Component {
public:
    VirtualCamera();
    VirtualCamera(int priority, float orthographicSize);
    ~VirtualCamera() override;

    int priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }

    // The live virtual camera now, or nullptr when none is active.
    static VirtualCamera* Live();
    static const std::vector<VirtualCamera*>& All() { return InstanceList<VirtualCamera>::All(); }

    void OnEnable() override;

private:
    int priority_ = 10;
    float orthographicSize_ = 5.0f;
    std::uint64_t enabledSerial_ = 0;
};

}  // namespace platform
