#pragma once

#include <functional>
#include <memory>

#include "game/meta/AssetRecord.h"
#include "platform/assets/ValueList.h"
#include "platform/render/Mesh.h"

namespace game {

// A value-list element wrapping one mesh asset (see AssetRecord for equality and hashing).
struct CV_Mesh {
    using Asset = platform::Mesh;
    std::shared_ptr<const platform::Mesh> Mesh;
};

// Slice meshes by slot id: item d is the wedge of slot d.
using CV_MeshValueList = platform::ValueList<CV_Mesh>;

}  // namespace game

template <>
struct std::hash<game::CV_Mesh> : game::AssetRecordHash<game::CV_Mesh> {};
