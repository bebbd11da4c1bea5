#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/board/Slice.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/ValueList.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/timing/DelayedCall.h"

namespace platform {
class MeshRenderer;
class ParticleSystem;
class TextLabel;
}  // namespace platform

namespace game {

class UndoSliceSource;

// A circular holder on the board with capacityPie angular slots, each holding at most one
// slice. It decides whether a piece fits, takes and scores the selected piece, lights its ring
// for a fitting piece and its ring and connection bars when completed, bursts and scores its
// slices, restores its content from a status string on undo, offers piece ids that fit it, makes
// the slices that block a refused piece hop, and empties itself under the hammer.
//
// Its status string is the slot digits of `slices` in arrival order. A full container accepts
// any piece and counts as empty: the move check bursts it before the next touch.
class ContainerSlices : public platform::Component {
public:
    using TextList = platform::ValueList<std::string>;

    platform::BoolVariable* pointOnPlace = nullptr;
    TextList* ids_single = nullptr;
    TextList* ids_double = nullptr;
    TextList* ids_triple = nullptr;
    // The dealer, which makes the slices an undo puts back.
    UndoSliceSource* pieceManager = nullptr;
    platform::Ref<platform::ParticleSystem> ps_HammerBreack;
    platform::Color ColorHighlight = platform::Color::white();
    platform::Color ColorConnections = platform::Color::white();
    platform::TextEventChannel* OnFX = nullptr;
    platform::TextEventChannel* OnVibration = nullptr;
    platform::VoidEventChannel* OnScoreUpdated = nullptr;
    platform::IntVariable* capacityPie = nullptr;
    // The selected piece's slices (the dealer's list).
    SliceValueList* slicesPiece = nullptr;
    std::vector<platform::Ref<Slice>> slices;
    // Weak: a neighbour destroyed before this container is skipped.
    std::vector<platform::Ref<ContainerSlices>> neighborsContainers;
    platform::Ref<platform::MeshRenderer> meshRenderer;
    std::vector<bool> fillInverted;
    std::vector<int> indexesFillBarMat;
    int indexCircleBarMat = 0;
    std::shared_ptr<platform::Material> circleBarMaterial;
    std::vector<std::shared_ptr<platform::Material>> materialsFillBars;
    platform::DelayedCall tweenPoint, tweenPointExplosion, tweenPointFull, tweeFreeSpaceAnimation;
    platform::Ref<platform::TextLabel> pointSingle;
    platform::Ref<platform::TextLabel> pointExplosion;
    platform::Ref<platform::TextLabel> pointFull;
    int slicesAtExplosion = 0;

    void Start() override;
    void OnDisable() override;

    bool IsFull() const;
    // No slice, or full.
    bool IsEmpty() const;
    // With no piece given, the selected piece.
    bool CanRecivePiece(const SliceValueList* piece = nullptr) const;
    void AddPiece();
    std::string Status() const;
    void Undo(const std::string& prevStatus);
    std::string GetAPlaceablePiece(int numOfElementsRequired) const;
    void FreeSpace(float riseDuration, float rotateDuration);
    void ShowPoint(int point, bool formExplosion);
    void HighLight();
    void RemoveHighlight();
    void Fill();
    void Unfill();
    void AlertWrongMove(float animationDuration);
    void RemoveBecauseHammer();
    void ResetSlicesList();
    std::shared_ptr<platform::Material> GetCircleMaterial() const;

    // Slots of the container; 6 when no capacity variable is set.
    int Capacity() const;

private:
    // Puts the ring and the bars of this container out, stopping their light tweens.
    void TurnOffOwnLights();
    // The score step: add to the process-wide score, log, tell the score display.
    void AddScore(int value);
    std::vector<Slice*> LiveSlices() const;
    void EndOfBurst();
    void ShowLabelLater(const platform::Ref<platform::TextLabel>& label, platform::DelayedCall& pending);
    std::shared_ptr<platform::Material> SharedMaterialAt(int index) const;
    void WireMaterials();

    bool wired_ = false;
};

}  // namespace game
