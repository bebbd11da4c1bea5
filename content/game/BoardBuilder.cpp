#include "content/game/BoardBuilder.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/game/BoardLayout.h"
#include "content/game/GameAssets.h"
#include "game/board/ContainerSlices.h"
#include "game/pieces/SelectVFX.h"
#include "game/ui/PopupAppearance.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

constexpr float kContainerRadius = 1.0f;

// A popup's label under a parent that is switched off until the popup is shown; each showing
// rises and fades out.
Ref<platform::TextLabel> AddPopup(GameObject& container, const char* name, const char* text, float z) {
    GameObject& parent = GameObject::Create(name, &container.transform());
    parent.transform().SetLocalPosition(Vector3{0.0f, 1.0f, z});
    GameObject& label = GameObject::Create("Label", &parent.transform());
    auto& mesh = label.AddComponent<platform::TextMesh>(text);
    parent.AddComponent<game::PopupAppearance>();
    parent.SetActive(false);
    return Ref<platform::TextLabel>(mesh);
}

// The ring, then one bar per neighbour in neighbour order (the order of the bar materials): each
// container draws its own half of a connection, from its ring towards the midpoint, so each side
// lights its half with its own material.
std::shared_ptr<const platform::Mesh> ContainerMesh(const std::vector<ContainerPlace>& layout, size_t index) {
    const ContainerPlace& place = layout[index];
    std::string name = "ring";
    for (int n : place.neighbours) {
        const Vector3 other = layout[static_cast<size_t>(n)].position;
        const float dx = other.x - place.position.x;
        const float dz = other.z - place.position.z;
        const float angle = std::atan2(dz, dx) * 180.0f / 3.14159265f;
        const float half = std::sqrt(dx * dx + dz * dz) / 2.0f;
        name += "|bar:" + std::to_string(angle) + ":" + std::to_string(kContainerRadius) + ":" +
                std::to_string(half);
    }
    return platform::Mesh::Create(name);
}

}  // namespace

void BuildBoard(GameAssets& assets) {
    const auto& layout = BoardLayout();
    std::vector<game::ContainerSlices*> containers;
    for (size_t i = 0; i < layout.size(); ++i) {
        const ContainerPlace& place = layout[i];
        const GameAssets::ContainerMaterials& materials = assets.containerMaterials[i];
        GameObject& object = GameObject::Create("Container_" + std::to_string(i));
        object.transform().SetPosition(place.position);
        // Tagged in board order: the tag registry lists them in this order for the scene's life.
        object.AddComponent<platform::Tag>(assets.TAG_SliceContainer);
        object.AddComponent<platform::MeshFilter>(ContainerMesh(layout, i));
        std::vector<std::shared_ptr<platform::Material>> list{materials.ring};
        list.insert(list.end(), materials.bars.begin(), materials.bars.end());
        auto& renderer = object.AddComponent<platform::MeshRenderer>(list);
        object.AddComponent<platform::SphereCollider>(kContainerRadius);
        GameObject& hammerBreak = GameObject::Create("PS_HammerBreak", &object.transform());
        auto& breakEffect = hammerBreak.AddComponent<platform::ParticleSystem>();

        auto& c = object.AddComponent<game::ContainerSlices>();
        c.pointOnPlace = &assets.pointOnPlace;
        c.ids_single = &assets.singlePieceIDS;
        c.ids_double = &assets.doublePieceIDS;
        c.ids_triple = &assets.triplePieceIDS;
        // An undo puts its slices back through the dealer.
        c.pieceManager = &assets.pieceManager;
        c.ps_HammerBreack = Ref<platform::ParticleSystem>(breakEffect);
        c.ColorHighlight = assets.colorHighlight;
        c.ColorConnections = assets.colorConnections;
        c.OnFX = &assets.OnFX;
        c.OnVibration = &assets.OnVibration;
        c.OnScoreUpdated = &assets.OnScoreUpdated;
        c.capacityPie = &assets.capacityPie;
        c.slicesPiece = &assets.slicesPiece;
        c.meshRenderer = Ref<platform::MeshRenderer>(renderer);
        c.indexCircleBarMat = 0;
        for (size_t b = 0; b < place.neighbours.size(); ++b) {
            const Vector3 other = layout[static_cast<size_t>(place.neighbours[b])].position;
            c.indexesFillBarMat.push_back(static_cast<int>(b) + 1);
            // A bar lights from this container towards its neighbour.
            c.fillInverted.push_back(other.x < place.position.x || other.z < place.position.z);
        }
        // A line apart (0.58 is 48 px under the camera, the labels' line 42 px): a placement's
        // popup is shown first and stays above the burst's that follows it.
        c.pointSingle = AddPopup(object, "PointSingle", "+0", 0.58f);
        c.pointExplosion = AddPopup(object, "PointExplosion", "+0", 0.0f);
        c.pointFull = AddPopup(object, "PointFull", "FULL!", -0.58f);
        containers.push_back(&c);
    }
    for (size_t i = 0; i < layout.size(); ++i) {
        for (int n : layout[i].neighbours) {
            containers[i]->neighborsContainers.emplace_back(containers[static_cast<size_t>(n)]);
        }
    }
}

// The three piece slots: one touch area per slot under one parent, in slot order and with
// nothing else under it, since the touch input takes a tapped area's sibling index as its slot.
void BuildPieceSlots(GameAssets& assets) {
    GameObject& triggers = GameObject::Create("PieceTriggers");
    for (size_t k = 0; k < assets.PositionsPieces.Count(); ++k) {
        GameObject& area = GameObject::Create("TriggerPiece_" + std::to_string(k), &triggers.transform());
        area.transform().SetPosition(assets.PositionsPieces[k]);
        area.AddComponent<platform::Tag>(assets.TAG_TriggerPiece);
        area.AddComponent<platform::CircleCollider>(0.8f);
    }
}

// Per slot, in slot order: the effect of a piece landing in its slot and the effect of a trashed
// piece's replacement.
void BuildPieceEffects(GameAssets& assets) {
    for (size_t k = 0; k < assets.PositionsPieces.Count(); ++k) {
        GameObject& arrive = GameObject::Create("PS_Arrive_" + std::to_string(k));
        arrive.transform().SetPosition(assets.PositionsPieces[k]);
        arrive.AddComponent<platform::ParticleSystem>().SetDuration(0.5f);
        arrive.AddComponent<platform::Tag>(assets.TAG_ParticleArrive);
    }
    for (size_t k = 0; k < assets.PositionsPieces.Count(); ++k) {
        GameObject& trash = GameObject::Create("PS_Trash_" + std::to_string(k));
        trash.transform().SetPosition(assets.PositionsPieces[k]);
        trash.AddComponent<platform::ParticleSystem>().SetDuration(0.5f);
        trash.AddComponent<platform::Tag>(assets.TAG_ParticleTrash);
    }
}

void BuildSelectMarker(GameAssets& assets) {
    GameObject& marker = GameObject::Create("SelectVFX");
    marker.AddComponent<platform::Tag>(assets.TAG_SelectVFX);
    marker.AddComponent<platform::MeshFilter>(platform::Mesh::Create("marker"));
    auto& renderer = marker.AddComponent<platform::MeshRenderer>(
        std::vector<std::shared_ptr<platform::Material>>{assets.selectMaterial});
    auto& vfx = marker.AddComponent<game::SelectVFX>();
    vfx.mr = Ref<platform::MeshRenderer>(renderer);
    // Parked below the ground, out of the camera's sight, between flashes.
    vfx.posOff = Vector3{0.0f, -10.0f, 0.0f};
    marker.transform().SetPosition(vfx.posOff);
    // Just above the ground, under the slices.
    vfx.ypos = 0.05f;
    vfx.color_base = platform::Color{1.0f, 1.0f, 1.0f, 0.0f};
    vfx.color_ok = platform::Color{0.3f, 0.9f, 0.3f, 1.0f};
    vfx.color_wrong = platform::Color{0.95f, 0.25f, 0.2f, 1.0f};
}

}  // namespace content
