#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/InstanceList.h"

namespace platform {

// A half-line: origin and unit direction.
struct Ray {
    Vector3 origin;
    Vector3 direction;
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// An orthographic camera. It looks along its transform's forward axis (local +Z) with its local +Y
// as screen up and +X as screen right; the view is 2 x orthographicSize world units high and
// aspect() times that wide, mapped onto the whole screen (Screen, origin bottom left).
//
// The board convention: the world's ground plane is XZ with Y up; the main camera stands above the
// board with Euler angles (90, 0, 0), so it looks straight down (-Y), screen right is world +X and
// screen up is world +Z. Heights (the game's "y" of a lifted slice) point at the camera.
//
// main() is the first live camera, active and enabled, whose object carries the tag "MainCamera"
// (a Tag component).
class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    Camera();
    ~Camera() override;

    static Camera* main();

    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    // Screen width over height.
    static float aspect();
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color color) { backgroundColor_ = color; }

    // The ray from the camera's plane through a screen point (z ignored), along the view direction.
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    // Screen pixels of a world point; z is its distance in front of the camera's plane.
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;

    static const std::vector<Camera*>& All() { return InstanceList<Camera>::All(); }

private:
    float orthographicSize_ = 5.0f;
    Color backgroundColor_ = Color(0.19f, 0.3f, 0.47f, 1.0f);
};

}  // namespace platform
