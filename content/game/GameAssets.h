#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/board/SO_BoardManager.h"
#include "game/board/SO_SlicesManager.h"
#include "game/board/Slice.h"
#include "game/flow/SO_CheckerStatusManager.h"
#include "game/meta/CV_Mesh.h"
#include "game/meta/MachineNames.h"
#include "game/pieces/SO_DeckManager.h"
#include "game/pieces/SO_PieceManager.h"
#include "game/score/SO_ScoreManager.h"
#include "game/ui/SO_ProgressBarManager.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/StateMachine.h"
#include "platform/assets/TextConstant.h"
#include "platform/assets/ValueList.h"
#include "platform/core/Math.h"
#include "platform/input/InputAction.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Sprite.h"

namespace content {

// The puzzle's wing of the asset database: the two machines, the channels, variables, lists
// and render assets of the board, the pieces and the score, and their managers, alive for the
// whole process. Scenes come and go; they refer to these. It stands on no other wing.
//
// Members are grouped by kind and built in declaration order, so a manager is declared after
// everything it points to.
class GameAssets {
public:
    GameAssets();
    ~GameAssets();
    GameAssets(const GameAssets&) = delete;
    GameAssets& operator=(const GameAssets&) = delete;

    using TextList = platform::ValueList<std::string>;

    // --- the two machines; the gameplay machine runs nested under the game machine's "INGAME"
    platform::StateMachine gameMachine{"GameStateMachine", game::states::kLoadData};
    platform::StateMachine gameplayMachine{"GamePlayStateMachine", game::states::kNewGame};

    // --- command channels: one-shot, so they keep no payload for late listeners
    platform::TextEventChannel FSM_dispatch{"FSM_dispatch", 0};
    platform::TextEventChannel SUBFSM_dispatch{"SUBFSM_dispatch", 0};

    // --- feedback and display channels
    platform::TextEventChannel OnFX{"OnFX", 0};
    platform::TextEventChannel OnVibration{"OnVibration", 0};
    platform::TextEventChannel SkeletalAnimation_Avatar{"SkeletalAnimation_Avatar", 0};
    platform::VoidEventChannel OnScoreUpdated{"OnScoreUpdated"};

    // --- shared variables (id = remote-configuration key, initial value = its default)
    platform::IntVariable capacityPie{"capacityPie", 6};
    // Placing a piece scores its slices: a level's points come from placements and bursts.
    platform::BoolVariable pointOnPlace{"pointOnPlace", true};
    // A completed container bursts its neighbours with it, which keeps the board from clogging.
    platform::BoolVariable adiacentExplosions{"adiacentExplosions", true};
    platform::IntVariable initialScore{"initialScore", 100};
    platform::DoubleVariable growthFactor{"growthFactor", 50.0};
    platform::IntVariable scoreToReach{"scoreToReach", 0};
    platform::IntVariable CurrentLevel{"CurrentLevel", 1};
    platform::BoolVariable won{"won", false};
    platform::IntVariable DeckCapacity{"DeckCapacity", 100};
    // The three slots are refilled together once all three are used.
    platform::IntVariable numberOfNextPieces{"numberOfNextPieces", 3};
    // The first levels always deal pieces that fit, so a new player is not stuck at once.
    platform::IntVariable numberOfPerfectLevels{"numberOfPerfectLevels", 3};
    // Set by the level's first tap; each level starts with it off.
    platform::BoolVariable gameStarted{"gameStarted", false};
    // The input gate; the touch input reads it.
    platform::BoolVariable InputOn{"InputOn", true};
    // Where the last placed piece landed: an undone piece jumps back from there.
    platform::Vector3Variable undoPiecePos{"undoPiecePos", platform::Vector3{}};

    // --- tags
    platform::TextConstant TAG_SliceContainer{"SliceContainer"};
    platform::TextConstant TAG_score{"Score"};
    platform::TextConstant TAG_scoreToReach{"ScoreToReach"};
    platform::TextConstant TAG_TriggerPiece{"TriggerPiece"};
    platform::TextConstant TAG_SelectVFX{"SelectVFX"};
    platform::TextConstant TAG_ParticleArrive{"ParticleArrive"};
    platform::TextConstant TAG_ParticleTrash{"ParticleTrash"};
    platform::TextConstant tagProgress{"ProgressBar"};
    platform::TextConstant TAG_fillBar{"FillBar"};
    platform::TextConstant TAG_dotGoal{"DotGoal"};

    // --- value lists
    TextList singlePieceIDS{PieceIds(1)};
    TextList doublePieceIDS{PieceIds(2)};
    TextList triplePieceIDS{PieceIds(3)};
    TextList quadruplePieceIDS{PieceIds(4)};
    // The dealing order, built once from a fixed seed (BuildDeck); reshuffles stay in memory.
    TextList deck;
    // The three slots' piece ids, in slot order.
    TextList consecutivePieces;
    // Where the three piece slots stand, in slot order; a slot is found by its position, so
    // they differ.
    platform::ValueList<platform::Vector3> PositionsPieces{SlotPositions()};
    // Slice meshes by slot id ("slice_0" ... "slice_5").
    game::CV_MeshValueList meshes{SliceMeshes()};
    game::SliceValueList slicesList;
    // The selected piece's slices, and each piece slot's slices in slot order.
    game::SliceValueList slicesPiece;
    std::array<game::SliceValueList, 3> pieces;

    // --- render assets
    // Every slice's material; the equipped skin is its texture.
    std::shared_ptr<platform::Material> sliceMaterial;
    // The level end's preview of the next skin to offer.
    std::shared_ptr<platform::Material> nextSkinMaterial;
    // Per container in board order: its ring, then one bar per neighbour in neighbour order.
    // Each container has its own, since the lights change the shared materials in place.
    struct ContainerMaterials {
        std::shared_ptr<platform::Material> ring;
        std::vector<std::shared_ptr<platform::Material>> bars;
    };
    std::vector<ContainerMaterials> containerMaterials;
    platform::Color colorHighlight{0.45f, 0.9f, 0.45f, 1.0f};
    platform::Color colorConnections{1.0f, 0.8f, 0.2f, 1.0f};
    // The marker under a touched container ("_Fill_Color").
    std::shared_ptr<platform::Material> selectMaterial;
    // The progress bar's goal label: white during play, yellow once reached ("_FaceColor").
    std::shared_ptr<platform::Material> textWhite;
    std::shared_ptr<platform::Material> textYellow;
    // The goal dot during play and after a win.
    std::shared_ptr<const platform::Sprite> dotGoalPlay;
    std::shared_ptr<const platform::Sprite> dotGoalReached;

    // --- input: "TouchInput" and "MouseClick"
    std::shared_ptr<platform::InputActionAsset> inputActions = platform::InputActionAsset::CreateDefault();

    // --- managers
    game::SO_SlicesManager slicesManager;
    game::SO_BoardManager boardManager;
    game::SO_ScoreManager scoreManager;
    game::SO_ProgressBarManager progressBarManager;
    game::SO_CheckerStatusManager checkerStatusManager;
    game::SO_DeckManager deckManager;
    game::SO_PieceManager pieceManager;

    // The seed of the deck's data build. Random is process-wide: whoever runs a session seeds it
    // again after the assets are built.
    static constexpr std::uint64_t kDeckBuildSeed = 20240117;

private:
    // The piece ids of `size` neighbouring slots around a container, one starting at each slot.
    static std::vector<std::string> PieceIds(int size);
    static std::vector<game::CV_Mesh> SliceMeshes();
    static std::vector<platform::Vector3> SlotPositions();
    void BuildDeck();
    void ConfigureChannels();
    void MakeRenderAssets();
    void ConfigureManagers();
};

}  // namespace content
