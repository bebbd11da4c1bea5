#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/board/SceneOwner.h"
#include "game/board/Slice.h"
#include "game/board/UndoSliceSource.h"
#include "game/meta/CV_Mesh.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/StateMachine.h"
#include "platform/assets/TextConstant.h"
#include "platform/assets/ValueList.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/timing/DelayedCall.h"

namespace platform {
class ParticleSystem;
}

namespace game {

class SO_BoardManager;
class SO_DeckManager;
class SO_SlicesManager;
class TrashCompletion;

// The three piece slots below the board: which piece each slot offers, which pooled slices show
// it, which slot is selected; placing the selected piece into the touched container, the alert
// after a wrong move, dealing (first pieces, next pieces, pieces sure to fit), the trash perk's
// new pieces and the undo of a piece.
//
// Slot k is entry k of PositionsPieces, consecutivePieces, pieces and particle_land_Arrive. A slot
// whose id is the empty text has been placed and has no slices. Every wait is a delayed call in
// real time and belongs to the game scene that loaded the dealer last (it dies with that scene);
// each pending wait is killed before it is armed again, and all of them with the asset.
//
// Written in four files: SO_PieceManager.cpp (set-up, slots and shared steps),
// SO_PieceManagerPlacing.cpp (selection, placing, the wrong-move alert), SO_PieceManagerDealing.cpp
// (the deck and dealing) and SO_PieceManagerTrashUndo.cpp (the perks' pieces).
class SO_PieceManager : public UndoSliceSource {
public:
    using TextList = platform::ValueList<std::string>;
    using PositionList = platform::ValueList<platform::Vector3>;

    SO_PieceManager() = default;
    ~SO_PieceManager() override;
    SO_PieceManager(const SO_PieceManager&) = delete;
    SO_PieceManager& operator=(const SO_PieceManager&) = delete;

    platform::Vector3Variable* undoPiecePos = nullptr;
    platform::TextEventChannel* OnFX = nullptr;
    platform::TextEventChannel* OnVibration = nullptr;
    platform::TextEventChannel* dispatchFSM = nullptr;
    platform::TextEventChannel* dispatchSUBFSM = nullptr;
    // The game machine; its value reads through to the gameplay machine nested under "INGAME".
    platform::StateMachine* gameStateMachine = nullptr;
    const platform::TextConstant* TAG_ParticleTrash = nullptr;
    const platform::TextConstant* TAG_ParticleArrive = nullptr;
    PositionList* PositionsPieces = nullptr;
    SO_SlicesManager* slicesManager = nullptr;
    SO_DeckManager* deckManger = nullptr;
    TextList* consecutivePieces = nullptr;
    // The selected piece's slices; empty when nothing is selected.
    SliceValueList* slicesPiece = nullptr;
    // One list per slot: the pooled slices showing that slot's piece, in the order of its id.
    std::vector<SliceValueList*> pieces;
    CV_MeshValueList* meshes = nullptr;
    SO_BoardManager* boardManager = nullptr;
    platform::IntVariable* CurrentLevel = nullptr;
    // Last level whose pieces after the first three are made to fit a container; below 1, none.
    platform::IntVariable* numberOfPerfectLevels = nullptr;
    // Deck cursor: index in the deck of the entry dealt last.
    std::int32_t indexOnList = 0;
    // 3: the slots are refilled together once all three are used; otherwise a used slot at once.
    platform::IntVariable* numberOfNextPieces = nullptr;
    float fallDuration = 0.3f;
    float moveDuration = 0.3f;
    float alertDuration = 0.2f;
    std::vector<platform::Ref<platform::ParticleSystem>> particle_land_Arrive;
    std::vector<platform::Ref<platform::ParticleSystem>> particle_Trash;
    platform::DelayedCall tweenShow, tweenShowNew, tweenAddPiece, tweenAlert, tweenWaitTrashPrevSlices,
        tweenWaitFinsihTrash;

    // The selected slot, 0 to 2, or -1 when none. Process-wide; the first deal of a level resets it.
    static inline std::int32_t IndexPiecePlaced = -1;

    // Selection: select, switch or deselect slot index. An index that is no slot only drops the
    // selection (and is reported).
    void ClickedAPiece(int index, bool animated);
    // True when the slot's piece has been placed (or the index is no slot).
    bool IsPieceAlreadyPlaced(int index) const;
    // Entry into "VALID_TOUCH": the selected piece jumps into the touched container.
    void AddPieceToTouchedContainer();
    // Entry into "INVALID_TOUCH": the blocking slices hop; the piece stays selected.
    void AlertWrongMove();
    // Load phase: the arrival and trash effects by tag; the shared sizes are checked. The dealer's
    // delayed calls die with sceneOwner.
    void LoadParticles(platform::Ref<const platform::Object> sceneOwner);

    // What the undo snapshot reads.
    std::vector<std::string> CurrentPieces() const;
    int UndoIndexPiecePlaced() const { return IndexPiecePlaced; }
    int IndexOnDeck() const { return indexOnList; }

    // A level's start: cursor 0, the deck's first three pieces at once, then the start dispatch.
    void CreateFirstPieces();
    // Entry into "NEXT_PIECE": refills after a placement, then "check" (or the start dispatch).
    void CreateNextPiece();
    // The trash perk's swap: three new pieces made to fit, old ones spun out.
    void Trash(TrashCompletion* trashManager);
    // The undo perk: slot undoIndexPiece gets its snapshot piece back, jumping from undoPiecePos.
    void Undo(const std::vector<std::string>& piecesUndo, int undoIndexPiece, int indexOnListUndo);
    // A container's undo puts a slice back.
    Slice* CreateUndoPieceInContainer(const std::string& id, platform::Vector3 position) override;

    // The number of piece slots.
    int SlotCount() const { return static_cast<int>(pieces.size()); }

private:
    void ResetPiece();
    void ShowCurrentPieces();
    void GenerateConsecutivePieces();
    void GenerateConsecutivePlaceablePieces();
    std::string GenerateASinglePlaceablePiece();
    std::vector<std::string> NewPlaceablesIDs();
    void GenerateAPiece(platform::Vector3 position, bool nodelay, bool noAnimation);
    void ShowANewPiece();
    void StartDispatch();

    bool IsSlot(int index) const {
        return index >= 0 && index < SlotCount() && pieces[static_cast<size_t>(index)];
    }
    bool IsPerfectLevel() const;
    int NumberOfNextPieces() const;
    void ClearSlots();
    std::string& SlotId(int slot);
    platform::Vector3 SlotPosition(int slot) const;
    // The deck entry after the cursor (advancing it); an empty deck deals a piece made to fit.
    std::string NextFromDeck(bool logAdvance);
    void AdvanceCursor(bool logAdvance);
    std::string DeckEntryAtCursor();
    // A single-slice piece that fits a random container: the fallback when nothing else can deal.
    std::string SingleFittingPiece();
    // Container indices 0..count-1 of the board.
    std::vector<int> ContainerIndices() const;
    std::string PieceForContainer(int containerIndex, int size) const;
    // Draws one of the indices and removes it; refills the list (repeats allowed) when it ran out.
    int DrawContainer(std::vector<int>& indices, const char* purpose) const;
    Slice* TakeSlice(platform::Vector3 startPosition);
    Slice::MeshRef MeshOf(int digit) const;
    void ValidateSharedSizes();
    void ArmArrival(float delay, platform::Ref<platform::ParticleSystem> effect);

    SceneOwner scene_;
    std::vector<platform::DelayedCall> arrivals_;
};

}  // namespace game
