#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/InstanceList.h"
#include "platform/render/Sprite.h"

namespace platform {

// Draws a sprite in the world, lying in the object's local XZ plane (the board's plane), tinted
// by color, its size the sprite's pixel size / pixelsPerUnit times the object's scale. The front
// end draws live, enabled renderers on active objects in increasing sortingOrder (ties: creation
// order), after the meshes.
class SpriteRenderer : public Component {
public:
    SpriteRenderer() { InstanceList<SpriteRenderer>::Add(this); }
    explicit SpriteRenderer(std::shared_ptr<const Sprite> sprite) : sprite_(std::move(sprite)) {
        InstanceList<SpriteRenderer>::Add(this);
    }
    ~SpriteRenderer() override { InstanceList<SpriteRenderer>::Remove(this); }

    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    static const std::vector<SpriteRenderer*>& All() { return InstanceList<SpriteRenderer>::All(); }

private:
    std::shared_ptr<const Sprite> sprite_;
    Color color_ = Color::white();
    int sortingOrder_ = 0;
};

}  // namespace platform
