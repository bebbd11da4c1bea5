/*
 * Builds tweens that animate one named float or colour of a material. The two public functions
 * differ in the value type, getter, setter and fallback they pass to a shared template, which
 * wraps them in a pair of closures for Tween::To. Both closures look the material up again on each
 * call, so once it is gone a read gives the fallback and a write does nothing.
 */
#include "platform/render/MaterialTween.h"

#include <utility>

namespace platform {
namespace {

// One named property through the material's typed getter and setter; a weak handle, so the tween
// never keeps the material alive.
template <typename T, typename Get, typename Set>
Tween TweenProperty(const std::shared_ptr<Material>& material, std::string property, T endValue,
                    float duration, Get get, Set set, T whenGone) {
    std::weak_ptr<Material> weak = material;
    // Both closures share this one string, so copying them does not copy the property name.
    auto name = std::make_shared<const std::string>(std::move(property));
    Tween t = Tween::To(
        [weak, name, get, whenGone] {
            // The locked pointer holds the material until the read is done.
            auto m = weak.lock();
            return m ? get(*m, *name) : whenGone;
        },
        [weak, name, set](T v) {
            if (auto m = weak.lock()) {
                set(*m, *name, v);
            }
        },
        endValue, duration);
    t.SetTarget(material.get());
    return t;
}

}  // namespace

Tween TweenMaterialFloat(const std::shared_ptr<Material>& material, std::string property, float endValue,
                         float duration) {
    return TweenProperty<float>(
        material, std::move(property), endValue, duration,
        [](const Material& m, const std::string& p) { return m.GetFloat(p); },
        [](Material& m, const std::string& p, float v) { m.SetFloat(p, v); }, 0.0f);
}

Tween TweenMaterialColor(const std::shared_ptr<Material>& material, std::string property, Color endValue,
                         float duration) {
    return TweenProperty<Color>(
        material, std::move(property), endValue, duration,
        [](const Material& m, const std::string& p) { return m.GetColor(p); },
        [](Material& m, const std::string& p, Color v) { m.SetColor(p, v); }, Color::clear());
}

}  // namespace platform
