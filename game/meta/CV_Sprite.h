#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/assets/ValueList.h"
#include "platform/render/Sprite.h"

namespace game {

// A value-list element wrapping one sprite asset. Two records are equal when they wrap the same
// asset (identity, not name), so two records without a sprite are equal too.
struct CV_Sprite {
    std::shared_ptr<const platform::Sprite> Sprite;

    friend bool operator==(const CV_Sprite& a, const CV_Sprite& b) { return a.Sprite == b.Sprite; }
};

// Switch icons: item 0 the icon when off, item 1 when on.
using CV_SpriteValueList = platform::ValueList<CV_Sprite>;

}  // namespace game

template <>
struct std::hash<game::CV_Sprite> {
    std::size_t operator()(const game::CV_Sprite& r) const noexcept {
        return std::hash<const platform::Sprite*>()(r.Sprite.get());
    }
};
