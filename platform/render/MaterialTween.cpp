#include "platform/render/MaterialTween.h"

#include <utility>

namespace platform {

Tween TweenMaterialFloat(const std::shared_ptr<Material>& material, std::string property, float endValue,
                         float duration) {
    std::weak_ptr<Material> weak = material;
    auto name = std::make_shared<const std::string>(std::move(property));
    Tween t = Tween::To(
        [weak, name] {
            auto m = weak.lock();
            return m ? m->GetFloat(*name) : 0.0f;
        },
        [weak, name](float v) {
            if (auto m = weak.lock())
                m->SetFloat(*name, v);
        },
        endValue, duration);
    t.SetTarget(material.get());
    return t;
}

Tween TweenMaterialColor(const std::shared_ptr<Material>& material, std::string property, Color endValue,
                         float duration) {
    std::weak_ptr<Material> weak = material;
    auto name = std::make_shared<const std::string>(std::move(property));
    Tween t = Tween::To(
        [weak, name] {
            auto m = weak.lock();
            return m ? m->GetColor(*name) : Color::clear();
        },
        [weak, name](Color v) {
            if (auto m = weak.lock())
                m->SetColor(*name, v);
        },
        endValue, duration);
    t.SetTarget(material.get());
    return t;
}

}  // namespace platform
