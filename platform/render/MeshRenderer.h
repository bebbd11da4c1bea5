#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/InstanceList.h"
#include "platform/render/Material.h"

namespace platform {

// Draws the object's MeshFilter mesh with a list of materials (one per sub-mesh: a container's
// ring and its connection bars each have their own). The front end draws every live renderer that
// is enabled on an active object, at its transform, with the mesh named by the MeshFilter.
//
// sharedMaterials are the material assets themselves: changing a property there changes every
// renderer that uses them. material()/materials() give this renderer its own copies instead,
// made once at the first call, as the engine does.
class MeshRenderer : public Component {
public:
    MeshRenderer();
    explicit MeshRenderer(std::vector<std::shared_ptr<Material>> sharedMaterials);
    ~MeshRenderer() override;

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The first material, or nullptr.
    std::shared_ptr<Material> sharedMaterial() const {
        return materials_.empty() ? nullptr : materials_.front();
    }
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own copy of its first material (nullptr when it has none).
    std::shared_ptr<Material> material();
    // This renderer's own copies of all its materials.
    const std::vector<std::shared_ptr<Material>>& materials();

    static const std::vector<MeshRenderer*>& All() { return InstanceList<MeshRenderer>::All(); }

private:
    void Instantiate();
    std::vector<std::shared_ptr<Material>> materials_;
    bool instanced_ = false;
};

}  // namespace platform
