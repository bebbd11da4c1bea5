#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/assets/ValueList.h"
#include "platform/render/Mesh.h"

namespace game {

// A value-list element wrapping one mesh asset. Two records are equal when they wrap the same
// asset (identity, not name), so two records without a mesh are equal too.
struct CV_Mesh {
    std::shared_ptr<const platform::Mesh> Mesh;

    friend bool operator==(const CV_Mesh& a, const CV_Mesh& b) { return a.Mesh == b.Mesh; }
};

// Slice meshes by slot id: item d is the wedge of slot d.
using CV_MeshValueList = platform::ValueList<CV_Mesh>;

}  // namespace game

template <>
struct std::hash<game::CV_Mesh> {
    std::size_t operator()(const game::CV_Mesh& m) const noexcept {
        return std::hash<const platform::Mesh*>()(m.Mesh.get());
    }
};
