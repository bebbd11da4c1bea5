/*
 * Keeps a renderer's material list and swaps the shared assets for private clones on first demand.
 * Assigning shared materials clears the instanced flag, so the next material() or materials() call
 * clones again. Both constructors enter the object in the instance list and the destructor takes
 * it out.
 */
#include "platform/render/MeshRenderer.h"

#include <utility>

namespace platform {

MeshRenderer::MeshRenderer() {
    InstanceList<MeshRenderer>::Add(this);
}

MeshRenderer::MeshRenderer(std::vector<std::shared_ptr<Material>> sharedMaterials)
    : materials_(std::move(sharedMaterials)) {
    InstanceList<MeshRenderer>::Add(this);
}

MeshRenderer::~MeshRenderer() {
    InstanceList<MeshRenderer>::Remove(this);
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    instanced_ = false;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
    } else {
        materials_.front() = std::move(material);
    }
    instanced_ = false;
}

void MeshRenderer::Instantiate() {
    if (instanced_) {
        return;
    }
    // Clones replace the pointers in place, so from here on sharedMaterials() returns them too.
    // Null slots stay null.
    for (auto& m : materials_) {
        if (m) {
            m = m->Clone();
        }
    }
    instanced_ = true;
}

std::shared_ptr<Material> MeshRenderer::material() {
    Instantiate();
    return sharedMaterial();
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    Instantiate();
    return materials_;
}

}  // namespace platform
