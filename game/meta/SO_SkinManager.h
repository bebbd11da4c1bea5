#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/meta/CV_Texture.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/core/ListenerList.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/storage/Protected.h"

namespace game {

// Puts the equipped skin on the slices' material, counts the skins offered so far and keeps the
// preview of the next one to offer. A skin is named by its index in `textures`; -1 is the
// default look. Main thread only.
class SO_SkinManager {
public:
    static constexpr const char* kPrefix = "SO_SkinManager: ";
    // The texture property of both materials.
    static constexpr const char* kTextureProperty = "Slice_Sample_Texture_2D_Ref";

    SO_SkinManager() = default;
    ~SO_SkinManager();
    SO_SkinManager(const SO_SkinManager&) = delete;
    SO_SkinManager& operator=(const SO_SkinManager&) = delete;

    std::shared_ptr<platform::Material> sliceMaterial;
    std::shared_ptr<platform::Material> nextSkinMaterial;
    // Its texture is the default look.
    std::shared_ptr<const platform::Sprite> defaultImage;
    CV_TextureValueList* textures = nullptr;
    // The player data's equipped skin.
    platform::IntVariable* currentSkin = nullptr;
    // The player data's add-a-skin request.
    platform::IntEventChannel* addNewSkin = nullptr;
    // None once every skin has been offered.
    std::shared_ptr<const platform::Sprite> nextSkinSprite;
    platform::Protected<std::string> KEY_NumerOfProposed;
    // Skins 0 .. numOfPropoused - 1 are claimable or owned.
    std::int32_t numOfPropoused = 0;

    // The asset's load and unload: an equip (the gallery's or a level-end claim) redraws the
    // slices at once, not only at the next level.
    void OnLoad();
    void OnUnload();

    // The game's load phase.
    void LoadSkin();
    void SetSkins();
    std::int32_t GetnumOfProposed() const { return numOfPropoused; }
    bool NotihingToPropouse() const;
    void UpdateProposedSkin();
    // Both ask the player data to add the skin offered last.
    void AddNewSkin() { AddSkin(); }
    void AddSkin();
    // A sprite over the whole texture of a skin; none for an index outside the list.
    std::shared_ptr<const platform::Sprite> GetSprite(int index) const;

private:
    int SkinCount() const;
    std::shared_ptr<const platform::Texture> SkinTexture(int index) const;

    bool loaded_ = false;
    platform::Subscription equipped_;
};

}  // namespace game
