/*
 * Drives the camera on its object from the live virtual camera. Update looks up the live view,
 * starts a blend if it changed, and then writes either the target pose or a mix of start and
 * target. The target is read afresh on each call, while the start pose is captured once per blend.
 */
#include "platform/render/CameraBrain.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace platform {

namespace {
// Normalised linear interpolation, along the shorter arc: close enough to a spherical one for
// camera blends, and exact at both ends.
Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so flipping b when the dot product is negative takes the
    // shorter way round.
    const float s = dot < 0.0f ? -1.0f : 1.0f;
    Quaternion q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
                 a.w + (s * b.w - a.w) * t};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n < 1e-6f) {
        return b;
    }
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}
}  // namespace

CameraBrain::Pose CameraBrain::Current() const {
    const Camera* cam = gameObject().GetComponent<Camera>();
    return Pose{transform().position(), transform().rotation(), cam ? cam->orthographicSize() : from_.size};
}

void CameraBrain::Apply(const Pose& pose) {
    transform().SetPosition(pose.position);
    transform().SetRotation(pose.rotation);
    if (Camera* cam = gameObject().GetComponent<Camera>()) {
        cam->SetOrthographicSize(pose.size);
    }
}

void CameraBrain::Update() {
    VirtualCamera* live = VirtualCamera::Live();
    if (!live) {
        // Forgetting the old camera makes the next live one count as the first, so it is taken
        // without a blend.
        live_.Reset();
        blending_ = false;
        return;
    }
    if (live != live_.get()) {
        const bool first = live_.none() && !blending_;
        live_ = Ref<VirtualCamera>(live);
        if (first || blendTime_ <= 0.0f) {
            blending_ = false;
        } else {
            // Read before this call applies anything, so a blend cut short continues from the pose
            // it had reached.
            from_ = Current();
            blending_ = true;
            blendElapsed_ = 0.0f;
        }
    }
    const Pose target{live->transform().position(), live->transform().rotation(), live->orthographicSize()};
    if (!blending_) {
        Apply(target);
        return;
    }
    blendElapsed_ += Time::deltaTime();
    const float t = Mathf::Clamp01(blendElapsed_ / blendTime_);
    const float w = Evaluate(blendEase_, t);
    // Unclamped, so an ease that leaves the range 0 to 1 can overshoot the target.
    Apply(Pose{Vector3::LerpUnclamped(from_.position, target.position, w),
               Nlerp(from_.rotation, target.rotation, w), Mathf::LerpUnclamped(from_.size, target.size, w)});
    if (t >= 1.0f) {
        blending_ = false;
    }
}

}  // namespace platform
