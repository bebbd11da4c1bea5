#pragma once

#include <functional>
#include <memory>

#include "game/meta/AssetRecord.h"
#include "platform/assets/ValueList.h"
#include "platform/render/Sprite.h"

namespace game {

// A value-list element wrapping one sprite asset (see AssetRecord for equality and hashing).
struct CV_Sprite {
    using Asset = platform::Sprite;
    std::shared_ptr<const platform::Sprite> Sprite;
};

// Switch icons: item 0 the icon when off, item 1 when on.
using CV_SpriteValueList = platform::ValueList<CV_Sprite>;

}  // namespace game

template <>
struct std::hash<game::CV_Sprite> : game::AssetRecordHash<game::CV_Sprite> {};
