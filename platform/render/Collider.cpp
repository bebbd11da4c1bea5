/*
 * Finds the nearest collider along a ray. Physics::Raycast normalises the ray and asks each usable
 * collider for its distance through Intersect, keeping the smallest. The sphere is solved in world
 * space, while box and disc first move the ray into local space, where their shapes line up with
 * the axes. Both ways measure in multiples of the ray's direction, so the results can be compared.
 */
#include "platform/render/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Physics.h"

namespace platform {

namespace {
// The ray in the object's local space. The map is affine, so a distance along the local ray (with
// its direction left unnormalised) is the same distance along the world ray.
Ray ToLocal(const Transform& t, const Ray& ray) {
    const Vector3 o = t.InverseTransformPoint(ray.origin);
    const Vector3 p = t.InverseTransformPoint(ray.origin + ray.direction);
    // The difference of two mapped points drops the translation but keeps the scale. With a scale
    // of 2 a unit direction becomes 0.5 long, so a local gap of 1.5 still gives 3, the world
    // distance.
    return Ray{o, p - o};
}

float MaxAbs(Vector3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// A shape squashed to nothing along an axis has no inside to hit (and no inverse map).
bool Flat(float scale) {
    return std::fabs(scale) < 1e-6f;
}
}  // namespace

Collider::Collider() {
    InstanceList<Collider>::Add(this);
}
Collider::Collider(Vector3 center) : center_(center) {
    InstanceList<Collider>::Add(this);
}
// The list holds raw pointers, so an entry left behind would dangle.
Collider::~Collider() {
    InstanceList<Collider>::Remove(this);
}

std::optional<float> SphereCollider::Intersect(const Ray& ray) const {
    const Vector3 c = transform().TransformPoint(center());
    const float r = radius_ * MaxAbs(transform().lossyScale());
    const Vector3 d = ray.direction;
    const float a = Vector3::Dot(d, d);
    if (a <= 0.0f) {
        return std::nullopt;
    }
    const Vector3 oc = ray.origin - c;
    const float b = Vector3::Dot(oc, d);
    // The hit solves a*t*t + 2*b*t + k = 0. For a ball of radius 1 lying 5 ahead along a unit ray,
    // a = 1, b = -5 and k = 24, so disc = 1 and t = 4.
    const float k = Vector3::Dot(oc, oc) - r * r;
    if (k <= 0.0f) {
        return 0.0f;  // starts inside
    }
    const float disc = b * b - a * k;
    if (disc < 0.0f) {
        return std::nullopt;
    }
    // The smaller root is the entry point. The origin is outside here, so both roots have the same
    // sign, and a negative one means the ball lies behind the ray.
    const float t = (-b - std::sqrt(disc)) / a;
    if (t < 0.0f) {
        return std::nullopt;
    }
    return t;
}

std::optional<float> BoxCollider::Intersect(const Ray& ray) const {
    const Vector3 scale = transform().lossyScale();
    if (Flat(scale.x) || Flat(scale.y) || Flat(scale.z)) {
        return std::nullopt;
    }
    const Ray local = ToLocal(transform(), ray);
    const Vector3 half = size_ * 0.5f;
    const float lo[3] = {center().x - half.x, center().y - half.y, center().z - half.z};
    const float hi[3] = {center().x + half.x, center().y + half.y, center().z + half.z};
    const float o[3] = {local.origin.x, local.origin.y, local.origin.z};
    const float d[3] = {local.direction.x, local.direction.y, local.direction.z};
    float tMin = 0.0f;
    float tMax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them: it misses if it starts outside
        // them, otherwise this axis sets no limit.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) {
                return std::nullopt;
            }
            continue;
        }
        float t0 = (lo[i] - o[i]) / d[i];
        float t1 = (hi[i] - o[i]) / d[i];
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        // The ray is inside the box where its spans on the three axes overlap. On an axis from
        // -0.5 to 0.5, starting at -3 with direction 1 gives the span 2.5 to 3.5. Starting tMin at
        // 0 rejects boxes behind the origin and yields 0 from inside.
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) {
            return std::nullopt;
        }
    }
    return tMin;
}

std::optional<float> CircleCollider::Intersect(const Ray& ray) const {
    const Vector3 scale = transform().lossyScale();
    if (Flat(scale.x) || Flat(scale.y) || Flat(scale.z)) {
        return std::nullopt;
    }
    const Ray local = ToLocal(transform(), ray);
    if (std::fabs(local.direction.y) < 1e-12f) {
        return std::nullopt;  // parallel to the disc
    }
    const float t = (center().y - local.origin.y) / local.direction.y;
    if (t < 0.0f) {
        return std::nullopt;
    }
    const Vector3 p = local.GetPoint(t);
    const float dx = p.x - center().x;
    const float dz = p.z - center().z;
    if (dx * dx + dz * dz > radius_ * radius_) {
        return std::nullopt;
    }
    return t;
}

GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    const Ray unit{ray.origin, ray.direction.normalized()};
    Collider* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Collider* c : Collider::All()) {
        if (!c->alive() || !c->isActiveAndEnabled()) {
            continue;
        }
        const auto t = c->Intersect(unit);
        // A hit at exactly maxDistance counts, and of two equal distances the collider created
        // first is kept.
        if (!t || *t > maxDistance || *t >= bestDistance) {
            continue;
        }
        best = c;
        bestDistance = *t;
    }
    if (!best) {
        return false;
    }
    // Written only on a hit; after a miss the caller's value is unchanged.
    hit = RaycastHit{best, unit.GetPoint(bestDistance), bestDistance};
    return true;
}

}  // namespace platform
