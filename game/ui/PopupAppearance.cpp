/*
 * Plays a rise and a fade of equal length each time the object is enabled. Awake records the rest
 * position and label colours that later runs start from, so it must come first. ResetToRest is
 * called on both enable and disable, which keeps one run's leftovers out of the next.
 */
#include "game/ui/PopupAppearance.h"

#include <cmath>
#include <memory>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/TextLabel.h"

namespace game {

void PopupAppearance::Awake() {
    restLocalPosition_ = transform().localPosition();
    labels_.clear();
    // Colours are read once, before a fade has touched them; read later, a half-faded alpha would
    // be taken for the full one.
    for (platform::TextLabel* label : gameObject().GetComponentsInChildren<platform::TextLabel>(true)) {
        labels_.push_back({platform::Ref<platform::TextLabel>(label), label->color()});
    }
}

void PopupAppearance::ResetToRest() {
    // The tweens are stopped before the values are restored, so neither can write over them
    // afterwards.
    rise_.Kill();
    fade_.Kill();
    transform().SetLocalPosition(restLocalPosition_);
    for (const LabelColor& entry : labels_) {
        if (platform::TextLabel* label = entry.label.get()) {
            label->SetColor(entry.color);
        }
    }
}

platform::Vector3 PopupAppearance::RiseOffset(platform::Vector3 from) const {
    const platform::Camera* camera = platform::Camera::main();
    if (camera == nullptr) {
        return {};
    }
    const platform::Vector3 up = camera->transform().TransformDirection(platform::Vector3{0.0f, 1.0f, 0.0f});
    // Measures how many screen pixels one world unit along the camera's up covers at this point.
    // If it covers 80, a rise of 40 pixels becomes 0.5 units.
    const float pixelsPerUnit = camera->WorldToScreenPoint(from + up).y - camera->WorldToScreenPoint(from).y;
    // The negated comparison turns away NaN as well as zero, either of which would spoil the
    // division below.
    if (!(std::fabs(pixelsPerUnit) > 0.0f)) {
        return {};
    }
    return up * (risePixels / pixelsPerUnit);
}

void PopupAppearance::OnEnable() {
    ResetToRest();
    platform::Transform& t = transform();
    const platform::Vector3 start = t.position();
    rise_ = platform::MoveTo(t, start + RiseOffset(start), duration)
                .SetEase(riseEase)
                .SetUpdate(platform::TimeKind::Real);
    // The labels' alpha, as one fraction from 1 to 0 applied to each label's own colour.
    auto shown = std::make_shared<float>(1.0f);
    std::vector<LabelColor> labels = labels_;
    fade_ = platform::Tween::To([shown] { return *shown; },
                                [shown, labels](float alpha) {
                                    *shown = alpha;
                                    for (const LabelColor& entry : labels) {
                                        if (platform::TextLabel* label = entry.label.get()) {
                                            platform::Color c = entry.color;
                                            // The alpha is scaled from the recorded colour, not
                                            // the current one, so frames do not compound: a label
                                            // resting at 0.5 shows 0.25 when the fraction is 0.5.
                                            c.a *= alpha;
                                            label->SetColor(c);
                                        }
                                    }
                                },
                                0.0f, duration)
                .SetEase(fadeEase)
                .SetUpdate(platform::TimeKind::Real)
                .SetTarget(this)
                .SetOwner(&gameObject());
}

void PopupAppearance::OnDisable() {
    // Switched off half-way, the popup is put back as it rests: nothing reads a half-risen place.
    ResetToRest();
}

}  // namespace game
