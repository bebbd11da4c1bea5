#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneRevision.h"
#include "platform/render/InstanceList.h"

namespace platform {

class RectTransform;

// The root of a screen-space UI. A canvas whose object has no canvas above it is a root canvas: it
// covers the whole screen, its rectangle is the reference resolution (540 x 960 by default) scaled
// to the screen's width, and everything below it is laid out in screen pixels (RectTransform.h).
// Root canvases are drawn in increasing sortingOrder (ties: creation order), their elements in
// hierarchy order (later siblings on top); see UI.h.
//
// Making the first canvas connects the UI to the input layer, so that buttons take taps before the
// world does.
class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) {
        sortingOrder_ = order;
        SceneRevision::Bump();
    }
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 resolution) {
        referenceResolution_ = resolution;
        SceneRevision::Bump();
    }
    // Screen pixels per reference pixel.
    float scaleFactor() const;

    bool isRootCanvas() const;
    // The canvas's own rectangle (added when the object has none).
    RectTransform& rectTransform();
    // Places a root canvas over the whole screen; the UI walk does this before each use.
    void FitToScreen();

    void Awake() override;

    static const std::vector<Canvas*>& All() { return InstanceList<Canvas>::All(); }

private:
    int sortingOrder_ = 0;
    Vector2 referenceResolution_{540.0f, 960.0f};
};

}  // namespace platform
