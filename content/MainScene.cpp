#include "content/MainScene.h"

#include <string>
#include <vector>

#include "content/AssetDatabase.h"
#include "content/BoardLayout.h"
#include "content/DelayedCommand.h"
#include "game/board/ContainerSlices.h"
#include "game/flow/FSMListeners.h"
#include "game/flow/GameManager.h"
#include "game/flow/GamePlayManager.h"
#include "platform/assets/SceneEvent.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

constexpr float kContainerRadius = 1.0f;

void BuildCamera() {
    GameObject& camera = GameObject::Create("Main Camera");
    camera.SetTag(platform::Camera::kMainCameraTag);
    // Straight down on the board: screen right is +x, screen up is +z.
    camera.transform().SetPosition(Vector3{0.0f, 10.0f, 0.0f});
    camera.transform().SetLocalEulerAngles(Vector3{90.0f, 0.0f, 0.0f});
    camera.AddComponent<platform::Camera>().SetOrthographicSize(5.0f);
}

void AddHudLabel(GameObject& canvas, const char* name, const platform::TextConstant& tag, float x, float y) {
    GameObject& label = GameObject::Create(name, &canvas.transform());
    auto& rect = label.AddComponent<platform::RectTransform>();
    rect.SetAnchors(platform::Vector2{0.5f, 1.0f}, platform::Vector2{0.5f, 1.0f});
    rect.SetSizeDelta(platform::Vector2{200.0f, 60.0f});
    rect.SetAnchoredPosition(platform::Vector2{x, y});
    label.AddComponent<platform::Text>("0").SetFontSize(40.0f);
    label.AddComponent<platform::Tag>(tag);
}

void BuildHud(AssetDatabase& db) {
    GameObject& canvas = GameObject::Create("Canvas_HUD");
    canvas.AddComponent<platform::Canvas>();
    AddHudLabel(canvas, "ScoreLabel", db.TAG_score, -120.0f, -60.0f);
    AddHudLabel(canvas, "ScoreToReachLabel", db.TAG_scoreToReach, 120.0f, -60.0f);
}

// A popup's label under a parent that is switched off until the popup is shown.
Ref<platform::TextLabel> AddPopup(GameObject& container, const char* name, const char* text, float z) {
    GameObject& parent = GameObject::Create(name, &container.transform());
    parent.transform().SetLocalPosition(Vector3{0.0f, 1.0f, z});
    GameObject& label = GameObject::Create("Label", &parent.transform());
    auto& mesh = label.AddComponent<platform::TextMesh>(text);
    parent.SetActive(false);
    return Ref<platform::TextLabel>(mesh);
}

std::vector<game::ContainerSlices*> BuildBoard(AssetDatabase& db) {
    const auto& layout = BoardLayout();
    std::vector<game::ContainerSlices*> containers;
    for (size_t i = 0; i < layout.size(); ++i) {
        const ContainerPlace& place = layout[i];
        const AssetDatabase::ContainerMaterials& materials = db.containerMaterials[i];
        GameObject& object = GameObject::Create("Container_" + std::to_string(i));
        object.transform().SetPosition(place.position);
        // Tagged in board order: the tag registry lists them in this order for the scene's life.
        object.AddComponent<platform::Tag>(db.TAG_SliceContainer);
        object.AddComponent<platform::MeshFilter>(db.ringMesh);
        std::vector<std::shared_ptr<platform::Material>> list{materials.ring};
        list.insert(list.end(), materials.bars.begin(), materials.bars.end());
        auto& renderer = object.AddComponent<platform::MeshRenderer>(list);
        object.AddComponent<platform::SphereCollider>(kContainerRadius);
        GameObject& hammerBreak = GameObject::Create("PS_HammerBreak", &object.transform());
        auto& breakEffect = hammerBreak.AddComponent<platform::ParticleSystem>();

        auto& c = object.AddComponent<game::ContainerSlices>();
        c.pointOnPlace = &db.pointOnPlace;
        c.ids_single = &db.singlePieceIDS;
        c.ids_double = &db.doublePieceIDS;
        c.ids_triple = &db.triplePieceIDS;
        // c.pieceManager: the dealer comes with the piece slots.
        c.ps_HammerBreack = Ref<platform::ParticleSystem>(breakEffect);
        c.ColorHighlight = db.colorHighlight;
        c.ColorConnections = db.colorConnections;
        c.OnFX = &db.OnFX;
        c.OnVibration = &db.OnVibration;
        c.OnScoreUpdated = &db.OnScoreUpdated;
        c.capacityPie = &db.capacityPie;
        c.slicesPiece = &db.slicesPiece;
        c.meshRenderer = Ref<platform::MeshRenderer>(renderer);
        c.indexCircleBarMat = 0;
        for (size_t b = 0; b < place.neighbours.size(); ++b) {
            const Vector3 other = layout[static_cast<size_t>(place.neighbours[b])].position;
            c.indexesFillBarMat.push_back(static_cast<int>(b) + 1);
            // A bar lights from this container towards its neighbour.
            c.fillInverted.push_back(other.x < place.position.x || other.z < place.position.z);
        }
        c.pointSingle = AddPopup(object, "PointSingle", "+0", 0.0f);
        c.pointExplosion = AddPopup(object, "PointExplosion", "+0", 0.0f);
        c.pointFull = AddPopup(object, "PointFull", "FULL!", 0.0f);
        containers.push_back(&c);
    }
    for (size_t i = 0; i < layout.size(); ++i) {
        for (int n : layout[i].neighbours) {
            containers[i]->neighborsContainers.emplace_back(containers[static_cast<size_t>(n)]);
        }
    }
    return containers;
}

// What every level starts with, on the first level's "GENERATE_LEVEL" and on each later
// level's "NEW_GAME". The order matters: the score is reset before the progress bar divides by
// the new target, and the pieces are dealt last, into a cleared board.
void BindStartOfLevel(platform::SceneEvent<>& entry, AssetDatabase& db) {
    entry.AddListener([&db] { db.boardManager.ResetContainers(); });
    entry.AddListener([&db] { db.slicesManager.DisableAllSlices(); });
    entry.AddListener([&db] { db.scoreManager.ResetScore(); });
    // Then: the progress bar's SetProgressBarStart, the perks' Reset, and the dealer's
    // gameStarted = false and CreateFirstPieces (which ends with "ingame" or "start_game").
}

void BuildFlow(AssetDatabase& db) {
    GameObject& flow = GameObject::Create("GameFlow");

    auto& generateLevel = flow.AddComponent<DelayedCommand>();
    generateLevel.channel = &db.FSM_dispatch;
    generateLevel.command = "generate_level";
    auto& startGame = flow.AddComponent<DelayedCommand>();
    startGame.channel = &db.SUBFSM_dispatch;
    startGame.command = "start_game";

    auto& game = flow.AddComponent<game::GameManager>();
    game.gameStateMachine = &db.gameMachine;
    game.OnStateChangedWithHistory = &db.gameMachine.StateChangedWithHistory();
    game.OnDispatch = &db.FSM_dispatch;

    auto& play = flow.AddComponent<game::GamePlayManager>();
    play.gameStateMachine = &db.gameplayMachine;
    play.OnStateChangedWithHistory = &db.gameplayMachine.StateChangedWithHistory();
    play.OnDispatch = &db.SUBFSM_dispatch;

    for (platform::StateMachine* machine : {&db.gameMachine, &db.gameplayMachine}) {
        auto& listener = flow.AddComponent<game::FSMListeners>();
        listener.logsOn = true;  // written only while the debug log switch is on
        listener.FSMStateChanged = &machine->StateChanged();
        listener.FSMStateChangedWithhistory = &machine->StateChangedWithHistory();
        listener.FSMTransitionCompleted = &machine->TransitionCompleted();
        listener.FSMTransitionData = &machine->TransitionStarted();
    }

    // The load phase, in the level cycle's order. Before the board come: the player data's
    // LoadData, the skins' LoadSkin, the feedback's LoadFeedback and the settings' Load, the
    // perks' Load, the tutorial's Load and the level end's LoadScreens.
    game.FSM_STATE_LoadData.AddListener([&db] { db.boardManager.LoadBoard(); });
    game.FSM_STATE_LoadData.AddListener([&db] { db.slicesManager.LoadSlicesPooling(); });
    // Then: the dealer's LoadParticles and the progress bar's LoadBar.
    // Last: the scene moves the game machine on.
    game.FSM_STATE_LoadData.AddListener(Ref<DelayedCommand>(generateLevel), &DelayedCommand::Raise);

    BindStartOfLevel(game.FSM_STATE_GENERATE_LEVEL, db);
    // Entering "INGAME" resets the gameplay machine to "NEW_GAME"; the first level is already
    // dealt, so the scene starts play itself.
    game.FSM_STATE_INGAME.AddListener(Ref<DelayedCommand>(startGame), &DelayedCommand::Raise);

    BindStartOfLevel(play.FSM_STATE_NewGame, db);
    // "WAIT_TOUCH": the tutorial check, then the perks' UpdateStatus.
    // "VALID_TOUCH": the undo's AddStatus, then the dealer's AddPieceToTouchedContainer.
    // "INVALID_TOUCH": the dealer's AlertWrongMove.
    // "NEXT_PIECE": the dealer's CreateNextPiece.
    play.FSM_STATE_CheckGameStatus.AddListener([&db] { db.checkerStatusManager.CheckIfGameIsOver(); });
    play.FSM_STATE_CompletedPie.AddListener([&db] { db.boardManager.FreeSpaceOnCompletedPie(); });
    // "FINISH": the level end's ShowScreen.
}

}  // namespace

void BuildMainScene(AssetDatabase& db) {
    // The machines are shared assets that outlive scenes: each load of the game scene starts
    // them over, so the start check finds "LOAD_DATA".
    db.gameMachine.Reset();
    db.gameplayMachine.Reset();

    BuildCamera();
    BuildHud(db);
    BuildBoard(db);
    BuildFlow(db);
}

}  // namespace content
