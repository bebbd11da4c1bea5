#pragma once

#include "platform/timing/Tween.h"

namespace platform {

class CanvasGroup;
class Image;

// Tweens of UI values from their value at the tween's start. The target is the component itself
// (KillTweensOf(&image) stops them) and so is the owner (they die with it).
Tween TweenFillAmount(Image& image, float endValue, float duration);
Tween TweenAlpha(CanvasGroup& group, float endValue, float duration);

}  // namespace platform
