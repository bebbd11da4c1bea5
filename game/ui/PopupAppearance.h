#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/timing/Ease.h"
#include "platform/timing/Tween.h"

namespace platform {
class TextLabel;
}

namespace game {

// The appearance of a score popup, on the object the game switches on to show it: each time the
// object is enabled, it starts over from its rest place at full colour, rises risePixels up the
// screen and fades its labels out over `duration` seconds of real time, ending invisible. A popup
// that ends invisible cannot linger over the board, whatever the game does with its active flag.
//
// The rise is given in screen pixels because the popups are read on the screen; it is turned into
// world units through the main camera each time, so a camera change keeps the 40 px.
class PopupAppearance : public platform::Component {
public:
    float risePixels = 40.0f;
    float duration = 0.8f;
    platform::Ease riseEase = platform::Ease::OutQuad;
    // Readable for most of the rise, gone at its end.
    platform::Ease fadeEase = platform::Ease::InQuad;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct LabelColor {
        platform::Ref<platform::TextLabel> label;
        platform::Color color;
    };

    void ResetToRest();
    // The world offset that moves a point risePixels up the screen; zero without a main camera.
    platform::Vector3 RiseOffset(platform::Vector3 from) const;

    platform::Vector3 restLocalPosition_;
    std::vector<LabelColor> labels_;
    platform::Tween rise_;
    platform::Tween fade_;
};

}  // namespace game
