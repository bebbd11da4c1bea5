#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/core/Component.h"

namespace platform {

// A mesh asset. The front end knows how to draw a mesh by its name ("slice_1", "slice_2",
// "slice_3", "ring", ...); the model holds nothing else. Assets are shared and compared by
// identity, like the engine's own asset references.
class Mesh {
public:
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    static std::shared_ptr<const Mesh> Create(std::string name) {
        return std::make_shared<const Mesh>(std::move(name));
    }
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// Holds the mesh that the object's MeshRenderer draws.
class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(std::shared_ptr<const Mesh> mesh) : mesh_(std::move(mesh)) {}

    const std::shared_ptr<const Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }
    // "" when no mesh is set.
    const std::string& meshName() const;

private:
    std::shared_ptr<const Mesh> mesh_;
};

inline const std::string& MeshFilter::meshName() const {
    static const std::string none;
    return mesh_ ? mesh_->name() : none;
}

}  // namespace platform
