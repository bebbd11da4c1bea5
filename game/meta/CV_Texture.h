#pragma once

#include <functional>
#include <memory>

#include "game/meta/AssetRecord.h"
#include "platform/assets/ValueList.h"
#include "platform/render/Sprite.h"

namespace game {

// A value-list element wrapping one texture asset (see AssetRecord for equality and hashing).
struct CV_Texture {
    using Asset = platform::Texture;
    std::shared_ptr<const platform::Texture> Texture;
};

// The skins, in order: item i is skin index i.
using CV_TextureValueList = platform::ValueList<CV_Texture>;

}  // namespace game

template <>
struct std::hash<game::CV_Texture> : game::AssetRecordHash<game::CV_Texture> {};
