#include "content/MainScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/AssetDatabase.h"
#include "content/BoardLayout.h"
#include "content/DelayedCommand.h"
#include "game/board/ContainerSlices.h"
#include "game/flow/FSMListeners.h"
#include "game/flow/GameManager.h"
#include "game/flow/GamePlayManager.h"
#include "game/pieces/InputHandler.h"
#include "game/pieces/SelectVFX.h"
#include "game/ui/PopupAppearance.h"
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
#include "platform/ui/Image.h"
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

void BuildProgressBar(AssetDatabase& db, GameObject& canvas);

void BuildHud(AssetDatabase& db) {
    GameObject& canvas = GameObject::Create("Canvas_HUD");
    canvas.AddComponent<platform::Canvas>();
    AddHudLabel(canvas, "ScoreLabel", db.TAG_score, -120.0f, -60.0f);
    AddHudLabel(canvas, "ScoreToReachLabel", db.TAG_scoreToReach, 120.0f, -60.0f);
    BuildProgressBar(db, canvas);
}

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
        object.AddComponent<platform::MeshFilter>(ContainerMesh(layout, i));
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
        // An undo puts its slices back through the dealer.
        c.pieceManager = &db.pieceManager;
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
        // A line apart (0.5 is 48 px under the camera, the labels' line 42 px): a placement's
        // popup is shown first and stays above the burst's that follows it.
        c.pointSingle = AddPopup(object, "PointSingle", "+0", 0.5f);
        c.pointExplosion = AddPopup(object, "PointExplosion", "+0", 0.0f);
        c.pointFull = AddPopup(object, "PointFull", "FULL!", -0.5f);
        containers.push_back(&c);
    }
    for (size_t i = 0; i < layout.size(); ++i) {
        for (int n : layout[i].neighbours) {
            containers[i]->neighborsContainers.emplace_back(containers[static_cast<size_t>(n)]);
        }
    }
    return containers;
}

// The three piece slots: one touch area per slot under one parent, in slot order and with
// nothing else under it, since the touch input takes a tapped area's sibling index as its slot.
void BuildPieceSlots(AssetDatabase& db) {
    GameObject& triggers = GameObject::Create("PieceTriggers");
    for (size_t k = 0; k < db.PositionsPieces.Count(); ++k) {
        GameObject& area = GameObject::Create("TriggerPiece_" + std::to_string(k), &triggers.transform());
        area.transform().SetPosition(db.PositionsPieces[k]);
        area.AddComponent<platform::Tag>(db.TAG_TriggerPiece);
        area.AddComponent<platform::CircleCollider>(0.8f);
    }
}

// Per slot, in slot order: the effect of a piece landing in its slot and the effect of a trashed
// piece's replacement.
void BuildPieceEffects(AssetDatabase& db) {
    for (size_t k = 0; k < db.PositionsPieces.Count(); ++k) {
        GameObject& arrive = GameObject::Create("PS_Arrive_" + std::to_string(k));
        arrive.transform().SetPosition(db.PositionsPieces[k]);
        arrive.AddComponent<platform::ParticleSystem>().SetDuration(0.5f);
        arrive.AddComponent<platform::Tag>(db.TAG_ParticleArrive);
    }
    for (size_t k = 0; k < db.PositionsPieces.Count(); ++k) {
        GameObject& trash = GameObject::Create("PS_Trash_" + std::to_string(k));
        trash.transform().SetPosition(db.PositionsPieces[k]);
        trash.AddComponent<platform::ParticleSystem>().SetDuration(0.5f);
        trash.AddComponent<platform::Tag>(db.TAG_ParticleTrash);
    }
}

void BuildSelectMarker(AssetDatabase& db) {
    GameObject& marker = GameObject::Create("SelectVFX");
    marker.AddComponent<platform::Tag>(db.TAG_SelectVFX);
    marker.AddComponent<platform::MeshFilter>(platform::Mesh::Create("marker"));
    auto& renderer = marker.AddComponent<platform::MeshRenderer>(
        std::vector<std::shared_ptr<platform::Material>>{db.selectMaterial});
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

platform::RectTransform& AddRect(GameObject& object, platform::Vector2 anchorMin, platform::Vector2 anchorMax,
                                 platform::Vector2 size, platform::Vector2 position) {
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

// The level's progress, under the score labels: the bar's children are, in this order, the
// background, the fill and the labels' holder (current level, goal level), which is where the
// progress bar looks for them. It only shows; none of it takes a tap.
void BuildProgressBar(AssetDatabase& db, GameObject& canvas) {
    const platform::Vector2 top{0.5f, 1.0f};
    const platform::Vector2 stretchMin{0.0f, 0.0f}, stretchMax{1.0f, 1.0f};
    GameObject& bar = GameObject::Create("ProgressBar", &canvas.transform());
    AddRect(bar, top, top, platform::Vector2{360.0f, 24.0f}, platform::Vector2{0.0f, -112.0f});
    bar.AddComponent<platform::Tag>(db.tagProgress);

    GameObject& background = GameObject::Create("Background", &bar.transform());
    AddRect(background, stretchMin, stretchMax, platform::Vector2{}, platform::Vector2{});
    auto& backImage = background.AddComponent<platform::Image>();
    backImage.SetColor(platform::Color{0.2f, 0.2f, 0.25f, 1.0f});
    backImage.SetRaycastTarget(false);

    GameObject& fill = GameObject::Create("Fill", &bar.transform());
    AddRect(fill, stretchMin, stretchMax, platform::Vector2{}, platform::Vector2{});
    auto& fillImage = fill.AddComponent<platform::Image>();
    fillImage.SetType(platform::Image::Type::Filled);
    fillImage.SetFillMethod(platform::Image::FillMethod::Horizontal);
    fillImage.SetFillOrigin(0);
    fillImage.SetFillAmount(0.0f);
    fillImage.SetColor(platform::Color{0.45f, 0.9f, 0.45f, 1.0f});
    fillImage.SetRaycastTarget(false);
    fill.AddComponent<platform::Tag>(db.TAG_fillBar);

    GameObject& labels = GameObject::Create("Levels", &bar.transform());
    AddRect(labels, stretchMin, stretchMax, platform::Vector2{}, platform::Vector2{});
    const float labelX[] = {-200.0f, 200.0f};
    const char* const labelNames[] = {"LevelCurrent", "LevelGoal"};
    for (int i = 0; i < 2; ++i) {
        GameObject& label = GameObject::Create(labelNames[i], &labels.transform());
        AddRect(label, platform::Vector2{0.5f, 0.5f}, platform::Vector2{0.5f, 0.5f},
                platform::Vector2{40.0f, 30.0f}, platform::Vector2{labelX[i], 0.0f});
        auto& text = label.AddComponent<platform::Text>("1");
        text.SetFontSize(24.0f);
        text.SetFontSharedMaterial(db.textWhite);
        text.SetRaycastTarget(false);
    }

    GameObject& dot = GameObject::Create("DotGoal", &canvas.transform());
    // Beside the goal label (40 wide at x = 200), not over it.
    AddRect(dot, top, top, platform::Vector2{28.0f, 28.0f}, platform::Vector2{240.0f, -112.0f});
    auto& dotImage = dot.AddComponent<platform::Image>(db.dotGoalPlay);
    dotImage.SetRaycastTarget(false);
    dot.AddComponent<platform::Tag>(db.TAG_dotGoal);
}

// The touch input: a tap on a slot selects, a tap on a container tries the selected piece.
void BuildInput(AssetDatabase& db) {
    GameObject& object = GameObject::Create("InputHandler");
    auto& input = object.AddComponent<game::InputHandler>();
    input.CurrentLevel = &db.CurrentLevel;
    input.gameStarted = &db.gameStarted;
    // input.tutorialManager, hammerManager, CanvasStore: they come with the tutorial, the hammer
    // and the store.
    input.SUB_FSM = &db.gameplayMachine;
    input.OnFX = &db.OnFX;
    input.OnVibration = &db.OnVibration;
    input.TAG_SliceContainer = &db.TAG_SliceContainer;
    input.TAG_TriggerPiece = &db.TAG_TriggerPiece;
    input.TAG_SelectVFX = &db.TAG_SelectVFX;
    input.touchOn = &db.InputOn;
    input.inputActions = db.inputActions.get();
    input.pieceManager = &db.pieceManager;
    input.CanRecive.AddListener([&db] { db.SUBFSM_dispatch.Raise("valid_touch"); });
    input.CannotRecive.AddListener([&db] { db.SUBFSM_dispatch.Raise("invalid_touch"); });
}

// What every level starts with, on the first level's "GENERATE_LEVEL" and on each later
// level's "NEW_GAME". The order matters: the score is reset before the progress bar divides by
// the new target, and the pieces are dealt last, into a cleared board.
void BindStartOfLevel(platform::SceneEvent<>& entry, AssetDatabase& db) {
    entry.AddListener([&db] { db.boardManager.ResetContainers(); });
    entry.AddListener([&db] { db.slicesManager.DisableAllSlices(); });
    entry.AddListener([&db] { db.scoreManager.ResetScore(); });
    entry.AddListener([&db] { db.progressBarManager.SetProgressBarStart(); });
    // (The perks' Reset comes here.) The level's first tap is still to come.
    entry.AddListener([&db] { db.gameStarted.SetValue(false); });
    // Ends with "ingame" (first level) or "start_game" (later levels).
    entry.AddListener([&db] { db.pieceManager.CreateFirstPieces(); });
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
    game.FSM_STATE_LoadData.AddListener([&db] { db.pieceManager.LoadParticles(); });
    game.FSM_STATE_LoadData.AddListener([&db] { db.progressBarManager.LoadBar(); });
    // Last: the scene moves the game machine on.
    game.FSM_STATE_LoadData.AddListener(Ref<DelayedCommand>(generateLevel), &DelayedCommand::Raise);

    BindStartOfLevel(game.FSM_STATE_GENERATE_LEVEL, db);
    // Entering "INGAME" resets the gameplay machine to "NEW_GAME"; the first level is already
    // dealt, so the scene starts play itself.
    game.FSM_STATE_INGAME.AddListener(Ref<DelayedCommand>(startGame), &DelayedCommand::Raise);

    BindStartOfLevel(play.FSM_STATE_NewGame, db);
    // "WAIT_TOUCH": the tutorial check turns the input gate on again; until the tutorial
    // exists the scene does it itself. (Then the perks' UpdateStatus.)
    play.FSM_STATE_WaitTouch.AddListener([&db] { db.InputOn.SetValue(true); });
    // A touch is being acted on: no further tap until the game waits again.
    play.FSM_STATE_ValidTouch.AddListener([&db] { db.InputOn.SetValue(false); });
    // (The undo's AddStatus comes here.)
    play.FSM_STATE_ValidTouch.AddListener([&db] { db.pieceManager.AddPieceToTouchedContainer(); });
    play.FSM_STATE_InvalidTouch.AddListener([&db] { db.InputOn.SetValue(false); });
    play.FSM_STATE_InvalidTouch.AddListener([&db] { db.pieceManager.AlertWrongMove(); });
    // The rings lit for the placed piece go out before the next one is dealt.
    play.FSM_STATE_NextPiece.AddListener([&db] { db.boardManager.RemoveHighLights(); });
    play.FSM_STATE_NextPiece.AddListener([&db] { db.pieceManager.CreateNextPiece(); });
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
    BuildPieceSlots(db);
    BuildPieceEffects(db);
    BuildSelectMarker(db);
    // After the marker: the touch input finds it by its tag when it wakes.
    BuildInput(db);
    BuildFlow(db);
}

}  // namespace content
