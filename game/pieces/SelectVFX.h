#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/timing/Tween.h"

namespace game {

// The ring marker under a tapped container: a short flash in the accept or the refuse colour,
// after which the marker is parked out of sight.
class SelectVFX : public platform::Component {
public:
    // Parking place after an accept flash.
    platform::Vector3 posOff{0.0f, -10.0f, 0.0f};
    // Height at which the marker is shown.
    float ypos = 0.05f;
    platform::Color color_base = platform::Color::white();
    platform::Color color_ok = platform::Color::green();
    platform::Color color_wrong = platform::Color::red();
    // Its shared material carries "_Fill_Color".
    platform::Ref<platform::MeshRenderer> mr;
    platform::Tween tweenColor;

    // Flashes under position: base colour to the accept or refuse colour and back, 0.3 s in all.
    void Show(platform::Vector3 position, bool isOK);
};

}  // namespace game
