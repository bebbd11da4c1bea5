#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/assets/ValueList.h"
#include "platform/render/Sprite.h"

namespace game {

// A value-list element wrapping one texture asset. Two records are equal when they wrap the same
// asset (identity, not name), so two records without a texture are equal too.
struct CV_Texture {
    std::shared_ptr<const platform::Texture> Texture;

    friend bool operator==(const CV_Texture& a, const CV_Texture& b) { return a.Texture == b.Texture; }
};

// The skins, in order: item i is skin index i.
using CV_TextureValueList = platform::ValueList<CV_Texture>;

}  // namespace game

template <>
struct std::hash<game::CV_Texture> {
    std::size_t operator()(const game::CV_Texture& r) const noexcept {
        return std::hash<const platform::Texture*>()(r.Texture.get());
    }
};
