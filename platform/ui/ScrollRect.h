#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneRevision.h"
#include "platform/render/InstanceList.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// A vertically scrolling view: content is moved up and down behind the viewport (the given
// viewport, or this object's own rectangle when none is set), which clips it when drawn and hit.
// The content stays within bounds: at position 1 its top is at the viewport's top, at 0 its bottom
// at the viewport's bottom; content no taller than the viewport does not move.
class ScrollRect : public Component {
public:
    ScrollRect();
    ~ScrollRect() override;

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* content) { content_ = Ref<RectTransform>(content); }
    // The viewport set, else this object's own rectangle (nullptr when it has none).
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport) {
        viewport_ = Ref<RectTransform>(viewport);
        SceneRevision::Bump();
    }

    // 1 at the top, 0 at the bottom; 1 when the content fits.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);
    // Moves the content up by `pixels` (negative: down), within bounds.
    void ScrollBy(float pixels);

    static const std::vector<ScrollRect*>& All() { return InstanceList<ScrollRect>::All(); }

private:
    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
};

}  // namespace platform
