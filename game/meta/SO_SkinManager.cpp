#include "game/meta/SO_SkinManager.h"

#include <algorithm>

#include "platform/storage/SecurePrefs.h"
#include "platform/storage/TextForms.h"
#include "services/CV_Logs.h"

namespace game {

namespace {
using cv::CV_Logs;
}  // namespace

SO_SkinManager::~SO_SkinManager() {
    OnUnload();
}

void SO_SkinManager::OnLoad() {
    OnUnload();
    if (currentSkin != nullptr) {
        equipped_ = currentSkin->OnValueChanged([this](const int&) {
            // Before the load phase the offer count is not read yet; LoadSkin draws then.
            if (loaded_) {
                SetSkins();
            }
        });
    }
}

void SO_SkinManager::OnUnload() {
    equipped_.Unregister();
}

int SO_SkinManager::SkinCount() const {
    return textures != nullptr ? static_cast<int>(textures->Count()) : 0;
}

std::shared_ptr<const platform::Texture> SO_SkinManager::SkinTexture(int index) const {
    if (index < 0 || index >= SkinCount()) {
        return nullptr;
    }
    return (*textures)[static_cast<std::size_t>(index)].Texture;
}

void SO_SkinManager::LoadSkin() {
    // Stored by this manager alone and never past the list, so outside 0 .. count only through a
    // fault; held inside, since the count indexes the list.
    numOfPropoused = std::clamp(platform::SecurePrefs::GetInt(KEY_NumerOfProposed.get(), 0), 0, SkinCount());
    loaded_ = true;
    SetSkins();
}

void SO_SkinManager::SetSkins() {
    const std::shared_ptr<const platform::Texture> defaultTexture =
        defaultImage != nullptr ? defaultImage->texture() : nullptr;
    const int equipped = currentSkin != nullptr ? currentSkin->Value() : -1;
    std::shared_ptr<const platform::Texture> look = defaultTexture;
    if (equipped != -1) {
        if (equipped >= 0 && equipped < SkinCount()) {
            look = SkinTexture(equipped);
        } else {
            // A stored skin the list does not hold (a shorter list than the one it was chosen
            // from): the default look, and the stored choice is left for a list that has it.
            CV_Logs::Error("equipped skin " + platform::TextForms::Int(equipped) + " is not in the list of " +
                               platform::TextForms::Int(SkinCount()) + " skins, the default look is used",
                           kPrefix);
        }
    }
    if (sliceMaterial != nullptr) {
        sliceMaterial->SetTexture(kTextureProperty, look);
    }
    if (numOfPropoused < SkinCount()) {
        if (nextSkinMaterial != nullptr) {
            nextSkinMaterial->SetTexture(kTextureProperty, SkinTexture(numOfPropoused));
        }
        nextSkinSprite = GetSprite(numOfPropoused);
    } else {
        nextSkinSprite = nullptr;
    }
}

bool SO_SkinManager::NotihingToPropouse() const {
    return numOfPropoused >= SkinCount();
}

void SO_SkinManager::UpdateProposedSkin() {
    if (NotihingToPropouse()) {
        return;
    }
    ++numOfPropoused;
    platform::SecurePrefs::SetInt(KEY_NumerOfProposed.get(), numOfPropoused);
    nextSkinSprite = numOfPropoused < SkinCount() ? GetSprite(numOfPropoused) : nullptr;
}

void SO_SkinManager::AddSkin() {
    // With nothing offered there is no skin to add: -1 would enter the owned list as a skin.
    if (numOfPropoused <= 0) {
        CV_Logs::Error("no skin has been offered yet, nothing to add", kPrefix);
        return;
    }
    if (addNewSkin != nullptr) {
        addNewSkin->Raise(numOfPropoused - 1);
    }
}

std::shared_ptr<const platform::Sprite> SO_SkinManager::GetSprite(int index) const {
    auto texture = SkinTexture(index);
    if (texture == nullptr) {
        return nullptr;
    }
    return platform::Sprite::Create(std::move(texture), platform::Vector2{0.5f, 0.5f}, 100.0f);
}

}  // namespace game
