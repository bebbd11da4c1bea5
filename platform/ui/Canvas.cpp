#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/PointerRouting.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace platform {

Canvas::Canvas() {
    InstanceList<Canvas>::Add(this);
    if (!PointerRouting::hasUiTapHandler()) {
        PointerRouting::SetUiTapHandler(&UI::HandleTap);
    }
    // At once, not in Awake: a scene builder places the children in the canvas's rectangle before
    // anything wakes.
    FitToScreen();
}

Canvas::~Canvas() {
    InstanceList<Canvas>::Remove(this);
}

float Canvas::scaleFactor() const {
    return referenceResolution_.x > 0.0f ? static_cast<float>(Screen::width()) / referenceResolution_.x
                                         : 1.0f;
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().parent(); p; p = p->parent()) {
        if (p->gameObject().GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

RectTransform& Canvas::rectTransform() {
    if (RectTransform* rt = gameObject().GetComponent<RectTransform>()) {
        return *rt;
    }
    return gameObject().AddComponent<RectTransform>();
}

void Canvas::FitToScreen() {
    if (!isRootCanvas()) {
        return;
    }
    RectTransform& rt = rectTransform();
    const float s = scaleFactor();
    const Vector2 screen = Screen::size();
    const Vector2 size = s > 0.0f ? screen / s : screen;
    if (!(rt.anchorMin() == Vector2{}) || !(rt.anchorMax() == Vector2{})) {
        rt.SetAnchors({}, {});
    }
    if (!(rt.pivot() == Vector2{0.5f, 0.5f})) {
        rt.SetPivot({0.5f, 0.5f});
    }
    if (!(rt.sizeDelta() == size)) {
        rt.SetSizeDelta(size);
    }
    // The canvas is placed in world terms: a move of anything above it moves it until it is placed
    // again.
    for (Transform* above = &transform(); above; above = above->parent()) {
        above->Watch();
    }
    Transform& t = transform();
    t.SetLocalScale({s, s, 1.0f});
    t.SetRotation(Quaternion::identity());
    t.SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
}

void Canvas::Awake() {
    FitToScreen();
}

}  // namespace platform
