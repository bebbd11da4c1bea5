#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/EngineState.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace platform {

namespace {
// The list is chosen by the current parent_, so Detach must call this before clearing parent_, and
// SetParent after assigning the new one.
std::vector<Transform*>& SiblingsOf(Transform& t) {
    if (Transform* p = t.parent()) {
        return const_cast<std::vector<Transform*>&>(p->children());
    }
    return Engine::Get().state().roots;
}
// A zero scale cannot be undone, so that component becomes 0 instead of infinity or NaN.
float SafeDiv(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}
}  // namespace

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::Detach() {
    SceneRevision::Bump();
    auto& siblings = SiblingsOf(*this);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    // Such a link would form a cycle, and the loops that follow parent_ up to the root would never
    // end.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("Cannot set the parent of '" + gameObject_->name() +
                   "' to itself or one of its children.");
        return;
    }
    // All of these depend on the old parent chain, so they must be read before Detach.
    const bool wasActive = gameObject_->activeInHierarchy();
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    const bool oldParentTurned = parent_ && !(parent_->rotation() == Quaternion::identity());

    Detach();
    parent_ = parent;
    SiblingsOf(*this).push_back(this);

    if (worldPositionStays) {
        localPosition_ = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
        const bool newParentTurned = parent && !(parent->rotation() == Quaternion::identity());
        // Keep the Euler angles as set (whole turns included) when no rotation is involved.
        if (oldParentTurned || newParentTurned) {
            SetRotation(worldRot);
        }
        const Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
        // World scale 2 under a parent of scale 4 becomes local scale 0.5.
        localScale_ = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)};
    }
    Engine::Get().state().ActiveChanged(*gameObject_, wasActive);
}

int Transform::GetSiblingIndex() const {
    auto& siblings = SiblingsOf(const_cast<Transform&>(*this));
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    SceneRevision::Bump();
    auto& siblings = SiblingsOf(*this);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(SiblingsOf(*this).size()));
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->gameObject().name() == name) {
            return c;
        }
    }
    return nullptr;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    for (const Transform* t = this; t; t = t->parent_) {
        // Each level scales, then rotates, then translates, and passes the result up as a point in
        // its parent's space.
        p = t->localRotation() * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    }
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    std::vector<const Transform*> chain;
    for (const Transform* t = this; t; t = t->parent_) {
        chain.push_back(t);
    }
    // Undoes TransformPoint from the root down, with each level's steps reversed: for an unrotated
    // root at x = 10 with scale 2, world x 14 becomes (14 - 10) / 2 = 2.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform* t = *it;
        p = t->localRotation().Inverse() * (p - t->localPosition_);
        p = {SafeDiv(p.x, t->localScale_.x), SafeDiv(p.y, t->localScale_.y), SafeDiv(p.z, t->localScale_.z)};
    }
    return p;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 worldPosition) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
    Touched();
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation();
    for (const Transform* t = parent_; t; t = t->parent_) {
        // The parent's rotation goes on the left because it applies after the child's.
        q = t->localRotation() * q;
    }
    return q;
}

void Transform::SetRotation(Quaternion worldRotation) {
    if (!parent_) {
        SetLocalRotation(worldRotation);
        return;
    }
    // World rotation is the parent's times the local one, so the parent's inverse on the left
    // leaves the local part.
    SetLocalRotation(parent_->rotation().Inverse() * worldRotation);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) {
        s = Vector3::Scale(s, t->localScale_);
    }
    return s;
}

}  // namespace platform
