#pragma once

#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/InstanceList.h"

namespace platform {

// A shape that rays can hit (Physics::Raycast). Only colliders that are enabled on active objects
// are hit. Shapes are given in the object's local space (centre offset and sizes), placed by its
// transform.
class Collider : public Component {
public:
    ~Collider() override;

    // Distance along the ray to the first point where it meets the shape, when it does (a ray that
    // starts inside a solid shape meets it at 0).
    virtual std::optional<float> Intersect(const Ray& ray) const = 0;

    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center) { center_ = center; }

    static const std::vector<Collider*>& All() { return InstanceList<Collider>::All(); }

protected:
    Collider();
    explicit Collider(Vector3 center);

private:
    Vector3 center_;
};

// A ball; its radius grows with the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, Vector3 center = {}) : Collider(center), radius_(radius) {}
    float radius() const { return radius_; }
    void SetRadius(float radius) { radius_ = radius; }
    std::optional<float> Intersect(const Ray& ray) const override;

private:
    float radius_ = 0.5f;
};

// A box along the object's local axes (turned and scaled with it).
class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(Vector3 size, Vector3 center = {}) : Collider(center), size_(size) {}
    Vector3 size() const { return size_; }
    void SetSize(Vector3 size) { size_ = size; }
    std::optional<float> Intersect(const Ray& ray) const override;

private:
    Vector3 size_ = Vector3::one();
};

// A flat disc lying in the object's local XZ plane (the board's plane) at the centre's height: the
// touch area of a round thing seen from above.
class CircleCollider : public Collider {
public:
    CircleCollider() = default;
    explicit CircleCollider(float radius, Vector3 center = {}) : Collider(center), radius_(radius) {}
    float radius() const { return radius_; }
    void SetRadius(float radius) { radius_ = radius; }
    std::optional<float> Intersect(const Ray& ray) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace platform
