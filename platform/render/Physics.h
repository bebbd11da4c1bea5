#pragma once

#include <limits>

#include "platform/core/Math.h"
#include "platform/render/Camera.h"

namespace platform {

class Collider;
class GameObject;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    float distance = 0.0f;
    GameObject* gameObject() const;
    Transform* transform() const;
};

struct Physics {
    // The nearest collider the ray meets within maxDistance, among those enabled on active objects;
    // equal distances go to the collider created first. Valid for the current frame.
    static bool Raycast(const Ray& ray, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity());
};

}  // namespace platform
