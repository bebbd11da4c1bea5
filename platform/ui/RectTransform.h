#pragma once

#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace platform {

// The layout of a UI element: a rectangle placed inside its parent's rectangle by anchors (fractions
// of the parent's rectangle), a pivot (a fraction of its own rectangle) and a size delta.
//
//  - size = parent size x (anchorMax - anchorMin) + sizeDelta (per axis);
//  - the element's position is its transform's local position: the pivot, relative to the
//    parent's pivot, in the parent's pixels. anchoredPosition() is the same point relative to the
//    anchor reference point (the anchors interpolated by the pivot), the usual way to place it.
//
// Under a canvas (Canvas.h) world coordinates are screen pixels (Screen.h: origin bottom left,
// y up), so transform().SetPosition(screenPoint) puts an element's pivot on that screen point and
// screenRect() is where it is drawn and hit.
//
// Changing anchors, pivot or size keeps the anchored positions of this element and of every
// element below it, so children follow their anchors when a parent is resized.
class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    RectTransform();

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    // Sets sizeDelta so that the size along the axis becomes `size`.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    // The rectangle in local pixels, relative to the pivot.
    Rect rect() const;
    Vector2 size() const;
    // The screen rectangle covered (the bounds of the four transformed corners).
    Rect screenRect() const;
    bool ContainsScreenPoint(Vector2 screenPoint) const { return screenRect().Contains(screenPoint); }

    // The RectTransform of the parent object, or nullptr.
    RectTransform* parentRect() const;

private:
    Vector2 AnchorReference() const;
    void CollectLayout(std::vector<std::pair<RectTransform*, Vector2>>& out);
    template <typename F>
    void Relayout(F&& change);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace platform
