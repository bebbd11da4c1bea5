#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/VirtualCamera.h"
#include "platform/timing/Ease.h"

namespace platform {

// Sits on the main camera's object and moves the camera to the live virtual camera each frame (in
// its Update, scaled time). The first live camera is taken at once; when another one becomes live
// the camera blends from where it is to the new view over blendTime seconds with blendEase
// (position, rotation and orthographic size). A change during a blend starts a new blend from the
// pose reached. A blend follows its target if that moves. With no live virtual camera the camera
// stays where it is.
class CameraBrain : public Component {
public:
    CameraBrain() = default;
    explicit CameraBrain(float blendTime) : blendTime_(blendTime) {}

    float blendTime() const { return blendTime_; }
    void SetBlendTime(float seconds) { blendTime_ = seconds; }
    Ease blendEase() const { return blendEase_; }
    void SetBlendEase(Ease ease) { blendEase_ = ease; }

    VirtualCamera* activeVirtualCamera() const { return live_.get(); }
    bool isBlending() const { return blending_; }

    void Update() override;

private:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        float size = 5.0f;
    };
    Pose Current() const;
    void Apply(const Pose& pose);

    float blendTime_ = 2.0f;
    Ease blendEase_ = Ease::InOutSine;
    Ref<VirtualCamera> live_;
    bool blending_ = false;
    float blendElapsed_ = 0.0f;
    Pose from_;
};

}  // namespace platform
