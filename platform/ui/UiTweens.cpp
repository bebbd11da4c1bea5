#include "platform/ui/UiTweens.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace platform {

// The raw pointers in the getters and setters are safe: a tween is dropped, unrun, once its owner
// (the component) is destroyed.
Tween TweenFillAmount(Image& image, float endValue, float duration) {
    Image* target = &image;
    Tween t = Tween::To([target] { return target->fillAmount(); },
                        [target](float v) { target->SetFillAmount(v); }, endValue, duration);
    t.SetTarget(target).SetOwner(target);
    return t;
}

Tween TweenAlpha(CanvasGroup& group, float endValue, float duration) {
    CanvasGroup* target = &group;
    Tween t = Tween::To([target] { return target->alpha(); }, [target](float v) { target->SetAlpha(v); },
                        endValue, duration);
    t.SetTarget(target).SetOwner(target);
    return t;
}

}  // namespace platform
