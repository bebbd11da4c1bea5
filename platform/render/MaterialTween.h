#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/timing/Tween.h"

namespace platform {

// Tweens of one named property of a material, from its value when the tween starts (after its
// delay). Their target is the material itself, so KillTweensOf(material.get()) stops every tween
// on it, whatever the property. The tween does not keep the material alive: once the material is
// gone it runs on without effect.
Tween TweenMaterialFloat(const std::shared_ptr<Material>& material, std::string property, float endValue,
                         float duration);
Tween TweenMaterialColor(const std::shared_ptr<Material>& material, std::string property, Color endValue,
                         float duration);

}  // namespace platform
