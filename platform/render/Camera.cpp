/*
 * Keeps cameras registered for their lifetime and converts between screen pixels and world space
 * for an orthographic view. Both conversions pass through normalised coordinates, -1 to 1 across
 * the screen, scaled by the view's half extents along the camera's rotated axes.
 */
#include "platform/render/Camera.h"

#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"

namespace platform {

Camera::Camera() {
    InstanceList<Camera>::Add(this);
}
Camera::~Camera() {
    InstanceList<Camera>::Remove(this);
}

Camera* Camera::main() {
    // When several cameras qualify, the one created first wins. Destroyed ones can still be
    // listed, hence the alive() test.
    for (Camera* c : All()) {
        if (c->alive() && c->isActiveAndEnabled() && TagRegistry::HasTag(c->gameObject(), kMainCameraTag)) {
            return c;
        }
    }
    return nullptr;
}

float Camera::aspect() {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
    const Transform& t = transform();
    const Quaternion r = t.rotation();
    const Vector3 right = r * Vector3::right();
    const Vector3 up = r * Vector3::up();
    const Vector3 forward = r * Vector3::forward();
    // On a screen 1000 pixels wide, x = 750 gives 0.75 * 2 - 1 = 0.5, half way from the centre to
    // the right edge.
    const float nx = screenPoint.x / static_cast<float>(Screen::width()) * 2.0f - 1.0f;
    const float ny = screenPoint.y / static_cast<float>(Screen::height()) * 2.0f - 1.0f;
    const Vector3 origin =
        t.position() + right * (nx * orthographicSize_ * aspect()) + up * (ny * orthographicSize_);
    return Ray{origin, forward.normalized()};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    const Transform& t = transform();
    const Quaternion r = t.rotation();
    const Vector3 d = worldPoint - t.position();
    const float halfHeight = orthographicSize_;
    const float halfWidth = orthographicSize_ * aspect();
    // A view without extent maps to the screen centre instead of dividing by zero.
    const float nx = halfWidth != 0.0f ? Vector3::Dot(d, r * Vector3::right()) / halfWidth : 0.0f;
    const float ny = halfHeight != 0.0f ? Vector3::Dot(d, r * Vector3::up()) / halfHeight : 0.0f;
    return {(nx + 1.0f) * 0.5f * static_cast<float>(Screen::width()),
            (ny + 1.0f) * 0.5f * static_cast<float>(Screen::height()),
            Vector3::Dot(d, r * Vector3::forward())};
}

}  // namespace platform
