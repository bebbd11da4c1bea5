#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/board/SceneOwner.h"
#include "game/board/Slice.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/TextConstant.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/timing/DelayedCall.h"

namespace platform {
class ParticleSystem;
}

namespace game {

class ContainerSlices;

// The board: every container of the level, in board order (the tag registry's order, which
// stays the same for a level, so undo snapshots line up by index). Answers questions about
// the board as a whole, lights containers for a selected piece or the hammer, runs the burst of
// a completed container, and turns the board into status strings and back for the undo.
class SO_BoardManager {
public:
    SO_BoardManager() = default;
    ~SO_BoardManager();
    SO_BoardManager(const SO_BoardManager&) = delete;
    SO_BoardManager& operator=(const SO_BoardManager&) = delete;

    // The slices of each piece slot, in slot order (the dealer's lists); an empty list is a slot
    // whose piece has been placed.
    std::vector<SliceValueList*> pieces;
    // The container last touched while a piece was selected; written by the touch input.
    static inline platform::Ref<ContainerSlices> touchedContainer;
    platform::Ref<ContainerSlices> fullContainer;
    platform::BoolVariable* adiacentExplosions = nullptr;
    const platform::TextConstant* containerTag = nullptr;
    std::vector<platform::Ref<ContainerSlices>> containerList;
    // Whether the level end's screen is up (its isFinished flag). Left empty, the board takes the
    // screen as down.
    std::function<bool()> finishGameManager;
    float riseDuration = 0.3f;
    float rotationDuration = 0.3f;
    platform::TextEventChannel* SkeletalAnimation_Avatar = nullptr;
    platform::TextEventChannel* SUBFSM_dispatch = nullptr;
    platform::Prefab templatePSComplete;
    platform::Ref<platform::ParticleSystem> particleComplete;

    // Load phase: the completion effect (again when the previous scene's copy is gone) and the
    // list of containers from the tag registry. The board's delayed calls die with sceneOwner.
    void LoadBoard(platform::Ref<const platform::Object> sceneOwner);
    // The object of the current game scene that the board's delayed calls belong to; the move
    // check, which acts on this board, ties its own calls to it as well.
    const SceneOwner& scene() const { return scene_; }
    const std::vector<platform::Ref<ContainerSlices>>& ContainerSlicesList() const { return containerList; }

    // Every container empty or full.
    bool IsBoardEmpty() const;
    // Lights the containers that take the piece, unlights the others.
    void HighlightContainers(const SliceValueList& currentSelectedPiece);
    void RemoveHighLights();
    // Lights the containers the hammer may strike: those holding slices but not full.
    void HighlightForHammer();
    // Records the first full container in board order in fullContainer.
    bool IsThereAFullContainer();
    // Some remaining piece fits some container.
    bool CanAContainerRecive();
    // How many piece slots hold a piece (or nothing) that some container takes.
    int PlaceablePieces();

    // Entry into "COMPLETED_PIE": lights, burst after 0.6 s (0.9 s when a neighbour holds
    // slices), "continue_check" once the burst is over.
    void FreeSpaceOnCompletedPie();
    // A level's set-up: every container forgets its slices and goes dark.
    void ResetContainers();
    // One status string per container, in board order.
    std::vector<std::string> CurrentBoardStatus() const;
    // Restores every container from a list that CurrentBoardStatus built for this board.
    void Undo(const std::vector<std::string>& prevBoardStatus);

    // The pending calls of a completion (burst, end, avatar back to idle).
    platform::DelayedCall tweenHighlightConnections;
    platform::DelayedCall tweenWaitTouchAfterExplosion;
    platform::DelayedCall tweenAvatarBackToIdle;

private:
    void Burst();
    void EndOfBurst();
    std::vector<ContainerSlices*> LiveContainers() const;

    SceneOwner scene_;
    platform::DelayedCall continueAfterMissingContainer_;
};

}  // namespace game
