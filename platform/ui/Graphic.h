#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// Something drawn in a UI element's rectangle. A graphic that is a raycast target makes its
// rectangle hittable by UI::RaycastAll (whatever its colour or alpha).
class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

protected:
    Graphic() = default;

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace platform
