#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace platform {

// A 2D texture asset: a name the front end draws by (an image file or a generated pattern) and its
// size in pixels. Shared and compared by identity.
class Texture {
public:
    Texture(std::string name, int width, int height)
        : name_(std::move(name)), width_(width), height_(height) {}
    static std::shared_ptr<const Texture> Create(std::string name, int width, int height) {
        return std::make_shared<const Texture>(std::move(name), width, height);
    }
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::string name_;
    int width_;
    int height_;
};

// A picture: a rectangle of a texture (in texture pixels), a pivot in fractions of that rectangle
// and a pixels-per-unit scale. Shared and compared by identity; an image or renderer without a
// sprite holds nullptr ("none").
class Sprite {
public:
    Sprite(std::string name, std::shared_ptr<const Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f)
        : name_(std::move(name)),
          texture_(std::move(texture)),
          rect_(rect),
          pivot_(pivot),
          pixelsPerUnit_(pixelsPerUnit) {}

    // A sprite over a whole texture, named after it.
    static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture> texture,
                                                Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
    // A sprite that stands for itself (an icon drawn by name), without a texture.
    static std::shared_ptr<const Sprite> Named(std::string name) {
        return std::make_shared<const Sprite>(std::move(name), nullptr, Rect{});
    }

    const std::string& name() const { return name_; }
    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    Rect rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }

private:
    std::string name_;
    std::shared_ptr<const Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
};

inline std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, Vector2 pivot,
                                                    float pixelsPerUnit) {
    std::string name = texture ? texture->name() : std::string();
    const Rect rect = texture ? Rect{0.0f, 0.0f, static_cast<float>(texture->width()),
                                     static_cast<float>(texture->height())}
                              : Rect{};
    return std::make_shared<const Sprite>(std::move(name), std::move(texture), rect, pivot, pixelsPerUnit);
}

}  // namespace platform
