/*
 * Flashes a marker at a board position by tweening its material's fill colour to an accepted or
 * refused colour and back, then moves the marker to a parking spot that depends on the outcome.
 */
#include "game/pieces/SelectVFX.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MaterialTween.h"
#include "platform/timing/Ease.h"

namespace game {
namespace {
constexpr const char* kFillColor = "_Fill_Color";
// One leg of the flash; it runs there and back.
constexpr float kFlashLeg = 0.15f;
// Where a refused flash parks the marker, whatever posOff says.
constexpr platform::Vector3 kRefusedPark{0.0f, -10.0f, 0.0f};
}  // namespace

void SelectVFX::Show(platform::Vector3 position, bool isOK) {
    // An earlier flash left running would write the same colour and, on completing, park the
    // marker in the middle of the new flash.
    tweenColor.Kill();
    transform().SetPosition(platform::Vector3(position.x, ypos, position.z));
    platform::MeshRenderer* renderer = mr.get();
    const std::shared_ptr<platform::Material> material =
        renderer != nullptr ? renderer->sharedMaterial() : nullptr;
    if (material == nullptr) {
        return;
    }
    // A killed flash can leave the colour part-way, so each one restarts from the base colour,
    // which the return leg then comes back to.
    material->SetColor(kFillColor, color_base);
    // Two Yoyo loops make one trip out and back, 2 x 0.15 = 0.3 in all, and parking waits for the
    // end of the second leg.
    tweenColor = platform::TweenMaterialColor(material, kFillColor, isOK ? color_ok : color_wrong, kFlashLeg)
                     .SetEase(platform::Ease::OutQuad)
                     .SetLoops(2, platform::LoopType::Yoyo)
                     .SetOwner(&gameObject())
                     .OnComplete([this, isOK] { transform().SetPosition(isOK ? posOff : kRefusedPark); });
}

}  // namespace game
