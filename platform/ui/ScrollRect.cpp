/*
 * Scrolls by moving the content's transform and keeps no scroll position of its own. Each call
 * measures content and viewport afresh in screen pixels, derives the position or the target from
 * their bottom edges and, for a move, shifts the content by the difference. With content or
 * viewport missing, or nothing hidden, the position reads as 1 and nothing moves.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace platform {

ScrollRect::ScrollRect() {
    InstanceList<ScrollRect>::Add(this);
}
ScrollRect::~ScrollRect() {
    InstanceList<ScrollRect>::Remove(this);
}

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.get()) {
        return v;
    }
    return gameObject().GetComponent<RectTransform>();
}

namespace {
// The content's bottom edge and how far it may travel below the viewport's bottom.
struct Span {
    float contentBottom = 0.0f;
    float viewBottom = 0.0f;
    float hidden = 0.0f;
};

bool Measure(const RectTransform* content, const RectTransform* view, Span& span) {
    if (!content || !view) {
        return false;
    }
    const Rect c = content->screenRect();
    const Rect v = view->screenRect();
    span = {c.yMin(), v.yMin(), c.height - v.height};
    return true;
}

void MoveContentBottomTo(RectTransform& content, float from, float to) {
    Vector3 p = content.transform().position();
    p.y += to - from;
    content.transform().SetPosition(p);
}
}  // namespace

float ScrollRect::verticalNormalizedPosition() const {
    Span s;
    if (!Measure(content(), viewport(), s) || s.hidden <= 0.0f) {
        return 1.0f;
    }
    // With the viewport's bottom at 100, the content's at -200 and 600 pixels hidden, this gives
    // 300 / 600 = 0.5.
    return (s.viewBottom - s.contentBottom) / s.hidden;
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
    Span s;
    if (!Measure(content(), viewport(), s) || s.hidden <= 0.0f) {
        return;
    }
    const float target = s.viewBottom - Mathf::Clamp01(position) * s.hidden;
    MoveContentBottomTo(*content(), s.contentBottom, target);
}

void ScrollRect::ScrollBy(float pixels) {
    Span s;
    if (!Measure(content(), viewport(), s) || s.hidden <= 0.0f) {
        return;
    }
    // The lower bound lines up the two tops, the upper bound the two bottoms: with 600 hidden and
    // the viewport's bottom at 100, the content's bottom stays within -500 to 100.
    const float target = Mathf::Clamp(s.contentBottom + pixels, s.viewBottom - s.hidden, s.viewBottom);
    MoveContentBottomTo(*content(), s.contentBottom, target);
}

}  // namespace platform
