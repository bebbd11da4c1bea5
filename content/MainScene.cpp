#include "content/MainScene.h"

#include <vector>

#include "content/AssetDatabase.h"
#include "content/game/BoardBuilder.h"
#include "content/game/DelayedCommand.h"
#include "content/game/HudBuilder.h"
#include "content/mediation/MediationBuilder.h"
#include "content/meta/CouponsCounterBuilder.h"
#include "content/meta/FrontEndBuilder.h"
#include "content/meta/GalleryBuilder.h"
#include "content/meta/LevelEndBuilder.h"
#include "content/meta/PerksBuilder.h"
#include "content/meta/RateBuilder.h"
#include "content/meta/SettingsBuilder.h"
#include "content/meta/StoreBuilder.h"
#include "content/services/AdsBridge.h"
#include "game/flow/FSMListeners.h"
#include "game/flow/GameManager.h"
#include "game/flow/GamePlayManager.h"
#include "game/meta/MachineNames.h"
#include "game/pieces/InputHandler.h"
#include "game/ui/RateManager.h"
#include "mediation/VORA_Manager.h"
#include "platform/assets/ChannelListener.h"
#include "platform/assets/SceneEvent.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "services/CanvasADS_Handler.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

GameObject& BuildCamera() {
    GameObject& camera = GameObject::Create("Main Camera");
    camera.AddComponent<platform::Tag>(platform::Camera::kMainCameraTag);
    // Straight down on the board: screen right is +x, screen up is +z. It sees z from -6.21 to
    // 5.39 (82.8 px a unit): the HUD above the board, and below it a free band for the perk row
    // over the piece slots.
    camera.transform().SetPosition(Vector3{0.0f, 10.0f, -0.41f});
    camera.transform().SetLocalEulerAngles(Vector3{90.0f, 0.0f, 0.0f});
    camera.AddComponent<platform::Camera>().SetOrthographicSize(5.8f);
    return camera;
}

// The touch input: a tap on a slot selects, a tap on a container tries the selected piece.
void BuildInput(AssetDatabase& db, GameObject& store) {
    GameAssets& assets = db.game;
    GameObject& object = GameObject::Create("InputHandler");
    auto& input = object.AddComponent<game::InputHandler>();
    input.CurrentLevel = &assets.CurrentLevel;
    input.gameStarted = &assets.gameStarted;
    // Taps wait while the store screen is open.
    input.CanvasStore = store.ref();
    input.tutorialManager = &db.meta.perks.tutorialManager;
    input.hammerManager = &db.meta.perks.hammerManager;
    input.SUB_FSM = &assets.gameplayMachine;
    input.OnFX = &assets.OnFX;
    input.OnVibration = &assets.OnVibration;
    input.TAG_SliceContainer = &assets.TAG_SliceContainer;
    input.TAG_TriggerPiece = &assets.TAG_TriggerPiece;
    input.TAG_SelectVFX = &assets.TAG_SelectVFX;
    input.touchOn = &assets.InputOn;
    input.inputActions = assets.inputActions.get();
    input.pieceManager = &assets.pieceManager;
    input.CanRecive.AddListener([&assets] { assets.SUBFSM_dispatch.Raise(game::commands::kValidTouch); });
    input.CannotRecive.AddListener(
        [&assets] { assets.SUBFSM_dispatch.Raise(game::commands::kInvalidTouch); });
}

// The tutorial check's rate request decides between the rating prompt and the normal interface,
// which is the ads bridge's layout switch on the mediation manager's object when there is one.
void BindRatePrompt(AssetDatabase& db, game::RateManager& rate) {
    GameObject& object = rate.gameObject();
    auto& request = object.AddComponent<platform::ChannelListener<>>();
    request.channel = &db.meta.perks.OnRequestRate;
    request.response.AddListener(Ref<game::RateManager>(rate), &game::RateManager::CheckIfToShowRatePanel);
    vora::VORA_Manager* manager = vora::VORA_Manager::Instance.get();
    cv::CanvasADS_Handler* canvas =
        manager ? manager->gameObject().GetComponent<cv::CanvasADS_Handler>() : nullptr;
    if (canvas == nullptr) {
        return;
    }
    auto& userUI = object.AddComponent<platform::ChannelListener<>>();
    userUI.channel = &db.meta.rate.SetUserUI;
    userUI.response.AddListener(Ref<cv::CanvasADS_Handler>(*canvas), &cv::CanvasADS_Handler::SetUserUI);
}

// What every level starts with, on the first level's "GENERATE_LEVEL" and on each later
// level's "NEW_GAME". The order matters: the score is reset before the progress bar divides by
// the new target, and the pieces are dealt last, into a cleared board.
void BindStartOfLevel(platform::SceneEvent<>& entry, AssetDatabase& db) {
    // The last level's end screen goes first; then the equipped skin on the slices before any is
    // dealt; each level starts with the game track.
    entry.AddListener([&db] { db.meta.finishGameManager.HideScreen(); });
    // The avatar cheered or drooped at the last level's end; every level and retry starts calm.
    entry.AddListener([&db] { db.game.SkeletalAnimation_Avatar.Raise("idle"); });
    entry.AddListener([&db] { db.meta.skinManager.SetSkins(); });
    entry.AddListener([&db] { db.meta.OnMusic.Raise("game"); });
    entry.AddListener([&db] { db.game.boardManager.ResetContainers(); });
    entry.AddListener([&db] { db.game.slicesManager.DisableAllSlices(); });
    entry.AddListener([&db] { db.game.scoreManager.ResetScore(); });
    entry.AddListener([&db] { db.game.progressBarManager.SetProgressBarStart(); });
    // No undo snapshot or video count crosses from one level into the next.
    entry.AddListener([&db] { db.meta.perks.undoManager.Reset(); });
    entry.AddListener([&db] { db.meta.perks.trashManager.Reset(); });
    entry.AddListener([&db] { db.meta.perks.hammerManager.Reset(); });
    // The level's first tap is still to come.
    entry.AddListener([&db] { db.game.gameStarted.SetValue(false); });
    // Ends with "ingame" (first level) or "start_game" (later levels).
    entry.AddListener([&db] { db.game.pieceManager.CreateFirstPieces(); });
    // The first interstitial's wait, once the level gate lets it through.
    entry.AddListener([&db] { db.services.REQUEST_LOAD_FirstInterstitial.Raise(); });
}

// The labels that show the level's numbers (its level and goal level, its target) and the skin
// wheel hold their built values ("1", "0", "0%") until the load phase gives them the player's: the
// scene's first frame is drawn before that, so they are drawn only from the load on. A group at alpha
// 0 hides them without deactivating anything, so the loads still find them by tag.
std::vector<Ref<platform::CanvasGroup>> HideUntilLoaded() {
    std::vector<Ref<platform::CanvasGroup>> groups;
    for (const char* name : {"Levels", "ScoreToReachLabel", "SkinProgress"}) {
        if (GameObject* object = GameObject::Find(name)) {
            auto& group = object->AddComponent<platform::CanvasGroup>();
            group.SetAlpha(0.0f);
            group.SetBlocksRaycasts(false);
            groups.emplace_back(group);
        }
    }
    return groups;
}

void BuildFlow(AssetDatabase& db) {
    GameObject& flow = GameObject::Create("GameFlow");

    auto& generateLevel = flow.AddComponent<DelayedCommand>();
    generateLevel.channel = &db.game.FSM_dispatch;
    generateLevel.command = game::commands::kGenerateLevel;
    auto& startGame = flow.AddComponent<DelayedCommand>();
    startGame.channel = &db.game.SUBFSM_dispatch;
    startGame.command = game::commands::kStartGame;

    auto& game = flow.AddComponent<game::GameManager>();
    game.gameStateMachine = &db.game.gameMachine;
    game.OnStateChangedWithHistory = &db.game.gameMachine.StateChangedWithHistory();
    game.OnDispatch = &db.game.FSM_dispatch;

    auto& play = flow.AddComponent<game::GamePlayManager>();
    play.gameStateMachine = &db.game.gameplayMachine;
    play.OnStateChangedWithHistory = &db.game.gameplayMachine.StateChangedWithHistory();
    play.OnDispatch = &db.game.SUBFSM_dispatch;

    for (platform::StateMachine* machine : {&db.game.gameMachine, &db.game.gameplayMachine}) {
        auto& listener = flow.AddComponent<game::FSMListeners>();
        listener.logsOn = true;  // written only while the debug log switch is on
        listener.FSMStateChanged = &machine->StateChanged();
        listener.FSMStateChangedWithhistory = &machine->StateChangedWithHistory();
        listener.FSMTransitionCompleted = &machine->TransitionCompleted();
        listener.FSMTransitionData = &machine->TransitionStarted();
    }

    // The load phase, in the level cycle's order: the player data first (the level it loads is
    // what the bar and the targets read), then the board, its slice pool, the pieces' effects
    // and the progress bar, which all find their scene objects by tag. The managers' delayed
    // calls belong to this scene: they die with the flow object.
    game.FSM_STATE_LoadData.AddListener([groups = HideUntilLoaded()] {
        for (const auto& group : groups) {
            if (platform::CanvasGroup* g = group.get()) {
                g->SetAlpha(1.0f);
                g->SetBlocksRaycasts(true);
            }
        }
    });
    game.FSM_STATE_LoadData.AddListener([&db] { db.meta.dataManager.LoadData(); });
    game.FSM_STATE_LoadData.AddListener([&db] { db.meta.skinManager.LoadSkin(); });
    game.FSM_STATE_LoadData.AddListener([&db] { db.meta.feedbackManager.LoadFeedback(); });
    game.FSM_STATE_LoadData.AddListener([&db] { db.meta.settingsManager.Load(); });
    // The perks read the coupons; the tutorial reads the trash's and hammer's free uses.
    game.FSM_STATE_LoadData.AddListener([&db, owner = flow.ref()] { db.meta.perks.undoManager.Load(owner); });
    game.FSM_STATE_LoadData.AddListener(
        [&db, owner = flow.ref()] { db.meta.perks.trashManager.Load(owner); });
    game.FSM_STATE_LoadData.AddListener(
        [&db, owner = flow.ref()] { db.meta.perks.hammerManager.Load(owner); });
    game.FSM_STATE_LoadData.AddListener(
        [&db, owner = flow.ref()] { db.meta.perks.tutorialManager.Load(owner); });
    game.FSM_STATE_LoadData.AddListener(
        [&db, owner = flow.ref()] { db.meta.finishGameManager.LoadScreens(owner); });
    game.FSM_STATE_LoadData.AddListener([&db, owner = flow.ref()] { db.game.boardManager.LoadBoard(owner); });
    game.FSM_STATE_LoadData.AddListener([&db] { db.game.slicesManager.LoadSlicesPooling(); });
    game.FSM_STATE_LoadData.AddListener(
        [&db, owner = flow.ref()] { db.game.pieceManager.LoadParticles(owner); });
    game.FSM_STATE_LoadData.AddListener([&db] { db.game.progressBarManager.LoadBar(); });
    // Last: the scene moves the game machine on.
    game.FSM_STATE_LoadData.AddListener(Ref<DelayedCommand>(generateLevel), &DelayedCommand::Raise);

    BindStartOfLevel(game.FSM_STATE_GENERATE_LEVEL, db);
    // Entering "INGAME" resets the gameplay machine to "NEW_GAME"; the first level is already
    // dealt, so the scene starts play itself.
    game.FSM_STATE_INGAME.AddListener(Ref<DelayedCommand>(startGame), &DelayedCommand::Raise);

    BindStartOfLevel(play.FSM_STATE_NewGame, db);
    // "WAIT_TOUCH": the tutorial check opens the input gate again (or starts a step that opens it
    // itself), then the perk buttons show what that leaves usable.
    play.FSM_STATE_WaitTouch.AddListener([&db] { db.meta.perks.tutorialManager.CheckIfATutorialToShow(); });
    play.FSM_STATE_WaitTouch.AddListener([&db] { db.meta.perks.undoManager.UpdateStatus(); });
    play.FSM_STATE_WaitTouch.AddListener([&db] { db.meta.perks.trashManager.UpdateStatus(); });
    play.FSM_STATE_WaitTouch.AddListener([&db] { db.meta.perks.hammerManager.UpdateStatus(); });
    // A touch is being acted on: no further tap until the game waits again.
    play.FSM_STATE_ValidTouch.AddListener([&db] { db.game.InputOn.SetValue(false); });
    // The snapshot is taken before the move changes anything, while its piece is still selected.
    play.FSM_STATE_ValidTouch.AddListener([&db] { db.meta.perks.undoManager.AddStatus(); });
    play.FSM_STATE_ValidTouch.AddListener([&db] { db.game.pieceManager.AddPieceToTouchedContainer(); });
    play.FSM_STATE_InvalidTouch.AddListener([&db] { db.game.InputOn.SetValue(false); });
    play.FSM_STATE_InvalidTouch.AddListener([&db] { db.game.pieceManager.AlertWrongMove(); });
    // The rings lit for the placed piece go out before the next one is dealt.
    play.FSM_STATE_NextPiece.AddListener([&db] { db.game.boardManager.RemoveHighLights(); });
    play.FSM_STATE_NextPiece.AddListener([&db] { db.game.pieceManager.CreateNextPiece(); });
    play.FSM_STATE_CheckGameStatus.AddListener([&db] { db.game.checkerStatusManager.CheckIfGameIsOver(); });
    play.FSM_STATE_CompletedPie.AddListener([&db] { db.game.boardManager.FreeSpaceOnCompletedPie(); });
    play.FSM_STATE_Finish.AddListener([&db] { db.meta.finishGameManager.ShowScreen(); });
    db.game.boardManager.finishGameManager = [&db] { return db.meta.finishGameManager.isFinished; };
}

}  // namespace

void BuildMainScene(AssetDatabase& db) {
    // The machines are shared assets that outlive scenes: each load of the game scene starts
    // them over, so the start check finds "LOAD_DATA".
    db.game.gameMachine.Reset();
    db.game.gameplayMachine.Reset();

    GameObject& camera = BuildCamera();
    GameObject& hud = BuildHud(db.game);
    BuildCouponsCounter(db.meta, hud);
    BuildBannerFrame(hud);
    BuildFpsDisplay();
    if (vora::VORA_Manager* manager = vora::VORA_Manager::Instance.get()) {
        BuildMediationTestPanel(*manager);
    }
    BuildAvatar(db.meta);
    BuildTopRowButtons(db.meta, hud);
    BuildSettingsPanel(db.meta, db.game);
    GameObject& store = BuildStore(db.meta, hud);
    BuildGallery(db.meta, db.game);
    BuildEndScreens(db.meta, db.game, hud);
    BuildFeedbackPlayers(db.meta);
    BuildPerkRow(db.meta);
    BuildHammer(db.meta, camera, hud);
    BuildTutorial(db.meta, db.game);
    BindRatePrompt(db, BuildRatePrompt(db.meta, db.game));
    BuildBoard(db.game);
    BuildPieceSlots(db.game);
    BuildPieceEffects(db.game);
    BuildSelectMarker(db.game);
    // After the marker: the touch input finds it by its tag when it wakes.
    BuildInput(db, store);
    BuildFlow(db);
}

}  // namespace content
