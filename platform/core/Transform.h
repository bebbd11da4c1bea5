#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneRevision.h"

namespace platform {

namespace detail {
struct EngineState;
}

class GameObject;

// The pose of a game object and its place in the hierarchy. Owned by its GameObject (one each);
// a root object's sibling order is its order among the scene's roots.
//
// Local Euler angles are kept exactly as set (any value, beyond 360 too), so a tween can turn an
// object through several whole turns; world rotation is derived from them.
class Transform {
public:
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *gameObject_; }

    // --- hierarchy
    Transform* parent() const { return parent_; }
    Transform& root();
    // Re-parents (nullptr: becomes a root, last in root order). With worldPositionStays the world
    // position, rotation and scale are kept; otherwise the local values are. Re-parenting under the
    // object itself or one of its descendants is refused (error logged).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int index) const { return *children_.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Direct child by name, or nullptr.
    Transform* Find(std::string_view name) const;
    bool IsChildOf(const Transform& ancestor) const;  // true for the transform itself too

    // --- local pose
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Touched();
    }
    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 degrees) {
        localEuler_ = degrees;
        Touched();
    }
    Quaternion localRotation() const { return Quaternion::Euler(localEuler_); }
    void SetLocalRotation(Quaternion q) {
        localEuler_ = q.eulerAngles();
        Touched();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Touched();
    }

    // --- world pose
    Vector3 position() const;
    void SetPosition(Vector3 worldPosition);
    Quaternion rotation() const;
    void SetRotation(Quaternion worldRotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // Product of the scales up the hierarchy (rotation skew ignored).
    Vector3 lossyScale() const;

    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    Vector3 TransformDirection(Vector3 localDirection) const { return rotation() * localDirection; }

    // From now on every change of this pose counts as a scene revision (SceneRevision.h). The UI
    // watches its elements' transforms; the world's moving pieces are not watched, so moving them
    // keeps what the UI derived from the scene.
    void Watch() { watched_ = true; }

private:
    friend class GameObject;
    friend struct detail::EngineState;
    friend class Engine;
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    void Detach();  // from parent or from the roots
    void Touched() const {
        if (watched_) {
            SceneRevision::Bump();
        }
    }

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Vector3 localEuler_;
    Vector3 localScale_ = Vector3::one();
    bool watched_ = false;
};

}  // namespace platform
