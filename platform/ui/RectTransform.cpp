#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/SceneRevision.h"
#include "platform/core/Transform.h"

namespace platform {

RectTransform::RectTransform() {
    transform().Watch();
}

// Looks at the direct parent only; a plain object in between cuts the element off from rectangles
// further up.
RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::size() const {
    const RectTransform* parent = parentRect();
    if (!parent) {
        return sizeDelta_;
    }
    const Vector2 ps = parent->size();
    // The anchors claim a share of the parent and sizeDelta is added to it: a parent 540 wide,
    // anchors 0 to 1 and a delta of -40 give 500.
    return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
            ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect RectTransform::rect() const {
    const Vector2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) {
        return {};
    }
    const Rect pr = parent->rect();
    // The pivot picks the point between the two anchors. In a parent 200 wide with a centred
    // pivot, anchors 0 to 1 and pivot 0.25 give -100 + 200 x 0.25 = -50.
    const float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    const float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {pr.x + pr.width * ax, pr.y + pr.height * ay};
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3 local = transform().localPosition();
    const Vector2 ref = AnchorReference();
    return {local.x - ref.x, local.y - ref.y};
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    const Vector2 ref = AnchorReference();
    const Vector3 local = transform().localPosition();
    transform().SetLocalPosition({ref.x + position.x, ref.y + position.y, local.z});
}

void RectTransform::CollectLayout(std::vector<std::pair<RectTransform*, Vector2>>& out) {
    for (Transform* child : transform().children()) {
        // A child without a RectTransform is skipped with all below it, as nothing there takes its
        // size from this branch.
        if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>()) {
            out.emplace_back(rt, rt->anchoredPosition());
            rt->CollectLayout(out);
        }
    }
}

template <typename F>
void RectTransform::Relayout(F&& change) {
    // Parents come before their children, so each one is placed in its parent's final rectangle.
    std::vector<std::pair<RectTransform*, Vector2>> layout;
    layout.emplace_back(this, anchoredPosition());
    CollectLayout(layout);
    std::forward<F>(change)();
    SceneRevision::Bump();
    for (auto& [rt, position] : layout) {
        rt->SetAnchoredPosition(position);
    }
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Relayout([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Relayout([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Relayout([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::SetPivot(Vector2 v) {
    Relayout([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Relayout([&] { sizeDelta_ = v; });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const RectTransform* parent = parentRect();
    const Vector2 ps = parent ? parent->size() : Vector2{};
    Vector2 delta = sizeDelta_;
    if (axis == Axis::Horizontal) {
        // Solves size() for sizeDelta, so the anchors stay as they are. Without a parent rectangle
        // the share is zero and the delta is the size itself.
        delta.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
    } else {
        delta.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
    }
    SetSizeDelta(delta);
}

Rect RectTransform::screenRect() const {
    const Rect r = rect();
    const Vector3 corners[4] = {transform().TransformPoint({r.xMin(), r.yMin(), 0.0f}),
                                transform().TransformPoint({r.xMax(), r.yMin(), 0.0f}),
                                transform().TransformPoint({r.xMin(), r.yMax(), 0.0f}),
                                transform().TransformPoint({r.xMax(), r.yMax(), 0.0f})};
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    // Taking the extremes of all four corners gives the enclosing upright box even when the
    // element is rotated or mirrored.
    for (const Vector3& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

}  // namespace platform
