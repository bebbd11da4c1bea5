#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/pieces/InputHandler.h"
#include "game/pieces/SelectVFX.h"
#include "game/pieces/TouchCallees.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "tests/game/pieces/PiecesFixture.h"

namespace game::test {
namespace {

using platform::GameObject;
using platform::Vector3;
using Texts = std::vector<std::string>;

// Each test sets the step by hand; advancing is only counted and does not change it, so several
// taps can be made at the same step.
struct FakeTutorial : TouchTutorial {
    int step = -1;
    int alerts = 0;
    int advances = 0;
    int TutorialStep() const override { return step; }
    void Alert() override { ++alerts; }
    void CheckIfATutorialToShow() override { ++advances; }
};

// Records the containers in the order they were hit, so that a wrong or repeated call shows up.
struct FakeHammer : HammerTarget {
    std::vector<ContainerSlices*> targets;
    void ClickedAContainer(ContainerSlices& container) override { targets.push_back(&container); }
};

class InputHandlerTest : public PiecesFixture {
protected:
    void SetUp() override {
        PiecesFixture::SetUp();
        platform::sdk::EventLog::SetFilePath(std::string());
        // The event log is static and would otherwise carry start reports over from an earlier
        // test.
        platform::sdk::EventLog::Clear();
        BuildBoard(5);
        // Slice 1 in container 0 is what later makes it refuse the piece "01".
        FillContainer(0, "1");

        GameObject& cameraObject = GameObject::Create("Main Camera");
        cameraObject.AddComponent<platform::Tag>(platform::Camera::kMainCameraTag);
        // The camera sits 10 units up and looks straight down, so points on the board differ on
        // screen by their x and z.
        cameraObject.transform().SetPosition(Vector3(0.0f, 10.0f, 0.0f));
        cameraObject.transform().SetEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
        camera = &cameraObject.AddComponent<platform::Camera>();
        camera->SetOrthographicSize(8.0f);

        GameObject& triggers = GameObject::Create("PieceTriggers");
        // One trigger at each piece position; the handler tells these from containers by their
        // tags.
        for (int k = 0; k < 3; ++k) {
            GameObject& area = GameObject::Create("Trigger_" + std::to_string(k), &triggers.transform());
            area.transform().SetPosition(positions[static_cast<size_t>(k)]);
            area.AddComponent<platform::Tag>(TAG_TriggerPiece);
            area.AddComponent<platform::CircleCollider>(0.8f);
        }

        GameObject& marker = GameObject::Create("SelectVFX");
        marker.AddComponent<platform::Tag>(TAG_SelectVFX);
        markerMaterial = platform::Material::Create("Marker");
        auto& renderer = marker.AddComponent<platform::MeshRenderer>(
            std::vector<std::shared_ptr<platform::Material>>{markerMaterial});
        vfx = &marker.AddComponent<SelectVFX>();
        vfx->mr = platform::Ref<platform::MeshRenderer>(renderer);
        // The x and z of 5 are there to be dropped: the flash test finds the parked marker at 0 in
        // both.
        vfx->posOff = Vector3(5.0f, -10.0f, 5.0f);
        vfx->color_base = platform::Color::white();
        vfx->color_ok = platform::Color::green();
        vfx->color_wrong = platform::Color::red();

        store = &GameObject::Create("CanvasStore");
        // Inactive means closed; an active store blocks taps.
        store->SetActive(false);

        GameObject& handlerObject = GameObject::Create("InputHandler");
        {
            platform::BuildScope scope;  // fields first, as a scene file is loaded before Awake
            handler = &handlerObject.AddComponent<InputHandler>();
            handler->CurrentLevel = &CurrentLevel;
            handler->gameStarted = &gameStarted;
            handler->tutorialManager = &tutorial;
            handler->SUB_FSM = &gameplayMachine;
            handler->hammerManager = &hammer;
            handler->CanvasStore = store->ref();
            handler->OnFX = &OnFX;
            handler->OnVibration = &OnVibration;
            handler->TAG_SliceContainer = &TAG_SliceContainer;
            handler->TAG_TriggerPiece = &TAG_TriggerPiece;
            handler->TAG_SelectVFX = &TAG_SelectVFX;
            handler->touchOn = &inputOn;
            handler->inputActions = actions.get();
            handler->pieceManager = &pieceManager;
            // Both events write to one list, so their order is checked as well as their number.
            handler->CanRecive.AddListener([this] { results.push_back("CanRecive"); });
            handler->CannotRecive.AddListener([this] { results.push_back("CannotRecive"); });
        }
        pieceManager.CreateFirstPieces();  // "01", "2", "345"
        StepFrames(1);
        EnterGameplay({"start_game"});
        // Building the board and entering gameplay may leave records of their own, so they are
        // dropped here.
        ClearRecords();
    }

    // Projects with the scene's own camera, so the tap lands on the given world point whatever the
    // screen size. The one frame that follows lets the handler take it, so the effects can be
    // checked right after the call.
    void Tap(Vector3 world, platform::PointerSource source = platform::PointerSource::Touch) {
        const Vector3 screen = camera->WorldToScreenPoint(world);
        platform::Input::QueueTap(platform::Vector2(screen.x, screen.y), source);
        StepFrames(1);
    }
    void TapSlot(int k) { Tap(positions[static_cast<size_t>(k)]); }
    void TapContainer(int i) { Tap(containers[static_cast<size_t>(i)]->transform().position()); }
    size_t StartReports() const {
        size_t n = 0;
        for (const auto& e : platform::sdk::EventLog::Events("gameanalytics")) {
            // The comparison adds 1 for a matching event and 0 for another. The level text is
            // looked for in the whole argument dump, so its position among the arguments does not
            // matter.
            n += e.call == "NewProgressionEvent" && e.args.dump().find("Level 005") != std::string::npos;
        }
        return n;
    }

    platform::TextConstant TAG_TriggerPiece{"TriggerPiece"};
    platform::TextConstant TAG_SelectVFX{"SelectVFX"};
    platform::BoolVariable gameStarted{"gameStarted", false};
    platform::BoolVariable inputOn{"InputOn", true};
    std::shared_ptr<platform::InputActionAsset> actions = platform::InputActionAsset::CreateDefault();
    FakeTutorial tutorial;
    FakeHammer hammer;
    platform::Camera* camera = nullptr;
    SelectVFX* vfx = nullptr;
    std::shared_ptr<platform::Material> markerMaterial;
    GameObject* store = nullptr;
    InputHandler* handler = nullptr;
    Texts results;
};

TEST_F(InputHandlerTest, APieceTapSelectsAndAContainerTapTestsTheSelectedPiece) {
    TapSlot(0);
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 0);
    EXPECT_EQ(fxLabels, Texts{"select"});
    EXPECT_EQ(vibrationLabels, Texts{"touch"});
    EXPECT_TRUE(gameStarted.Value());
    EXPECT_EQ(StartReports(), 1u) << "the level's start, with the three-digit level";

    TapContainer(1);  // empty: takes "01"
    EXPECT_EQ(SO_BoardManager::touchedContainer.get(), containers[1]);
    EXPECT_EQ(results, Texts{"CanRecive"});
    // The marker takes x and z from the container but keeps its own height, ypos.
    EXPECT_EQ(vfx->transform().position(), Vector3(-2.0f, vfx->ypos, 0.0f));
    // The piece "01" needs slot 1, which is taken here, so the container refuses it.
    TapContainer(0);  // holds slot 1
    EXPECT_EQ(SO_BoardManager::touchedContainer.get(), containers[0]);
    EXPECT_EQ(results, (Texts{"CanRecive", "CannotRecive"}));
    EXPECT_EQ(fxLabels, (Texts{"select", "touch", "touch"}));

    TapSlot(0);  // the selected slot again
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, -1);
    Tap(Vector3(0.0f, 0.0f, 6.0f));  // nothing there
    // Slot 2 can be selected directly because the second tap on slot 0 cleared the selection.
    Tap(positions[2], platform::PointerSource::Mouse);
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 2) << "a mouse click counts as a tap";
    EXPECT_EQ(StartReports(), 1u) << "once per level";
}

TEST_F(InputHandlerTest, AFailedStartReportIsLoggedAndTheTapStillActs) {
    using platform::sdk::gameanalytics::GameAnalytics;
    GameAnalytics::failures().Fail(GameAnalytics::Call::Progression, "offline");
    TapSlot(0);
    GameAnalytics::Reset();
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 0);
    EXPECT_EQ(fxLabels, Texts{"select"});
    EXPECT_TRUE(gameStarted.Value());
    EXPECT_TRUE(
        log().Contains(platform::LogSeverity::Error, "Input Handler : level start report failed: offline"));
    TapContainer(1);
    EXPECT_EQ(results, Texts{"CanRecive"});
    EXPECT_EQ(StartReports(), 1u) << "the failed report is not tried again";
}

// Three separate reasons to ignore a tap: input switched off, the store open, or the game in a
// state that is not waiting for touches.
enum class Gate { InputOff, StoreOpen, GameBusy };
struct GateCase {
    const char* name;
    Gate gate;
    // True only for GameBusy: the report comes before the test of the game's state, but after
    // those of input and store.
    bool reported;  // the first-tap report still goes out
};

class GatedTapTest : public InputHandlerTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GatedTapTest, TapsDoNothing) {
    const GateCase& c = GetParam();
    switch (c.gate) {
        case Gate::InputOff:
            inputOn.SetValue(false);
            break;
        case Gate::StoreOpen:
            store->SetActive(true);
            break;
        case Gate::GameBusy:
            // Moves the state machine on as an accepted touch would, so it no longer waits for
            // one.
            gameplayMachine.Dispatch("valid_touch");
            break;
    }
    SO_PieceManager::IndexPiecePlaced = 1;  // so that a container tap would be tested
    TapContainer(1);
    // Cleared again, so that a piece tap that got through would show up as slot 0.
    SO_PieceManager::IndexPiecePlaced = -1;
    TapSlot(0);
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, -1);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(fxLabels.empty());
    EXPECT_EQ(SO_BoardManager::touchedContainer.get(), nullptr);
    EXPECT_EQ(gameStarted.Value(), c.reported);
    EXPECT_EQ(StartReports(), c.reported ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Gates, GatedTapTest,
                         ::testing::Values(GateCase{"InputOff", Gate::InputOff, false},
                                           GateCase{"StoreOpen", Gate::StoreOpen, false},
                                           GateCase{"GameBusy", Gate::GameBusy, true}),
                         [](const ::testing::TestParamInfo<GateCase>& p) {
                             // GoogleTest allows only letters, digits and underscores in parameter
                             // names, so the case names have no spaces.
                             return std::string(p.param.name);
                         });

TEST_F(InputHandlerTest, HammerModeTakesOnlyAContainerThatHoldsSlicesAndIsNotFull) {
    // All six slices make this container full, while container 0 holds one and container 1 none.
    FillContainer(2, "012345");
    gameplayMachine.Dispatch("hammer");
    gameplayMachine.Dispatch("wait");
    // Asserted, because in any other state the empty lists below would prove nothing about hammer
    // mode.
    ASSERT_EQ(gameplayMachine.Value(), "WAIT_TOUCH_HAMMER");

    TapContainer(1);  // empty
    TapContainer(2);  // full
    TapSlot(0);
    EXPECT_TRUE(hammer.targets.empty());
    EXPECT_TRUE(fxLabels.empty());
    EXPECT_FALSE(gameStarted.Value()) << "no start report in hammer mode";

    TapContainer(0);
    EXPECT_EQ(hammer.targets, std::vector<ContainerSlices*>{containers[0]});
    EXPECT_EQ(fxLabels, Texts{"touch"});
    EXPECT_EQ(vibrationLabels, Texts{"touch"});
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, -1);
}

TEST_F(InputHandlerTest, TutorialCues) {
    tutorial.step = 1;
    TapSlot(0);
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, -1) << "piece taps wait during step 1";
    // The first-tap report goes out even though the piece tap itself is held back.
    EXPECT_TRUE(gameStarted.Value());
    TapContainer(1);
    EXPECT_EQ(tutorial.alerts, 1) << "no piece selected: the advice";
    EXPECT_TRUE(results.empty());

    // Selecting and deselecting both advance the tutorial, hence 2 per step. The pair also leaves
    // nothing selected, so the next step starts from the same state.
    for (int step : {0, 2, 3}) {
        SCOPED_TRACE(step);
        tutorial.step = step;
        tutorial.advances = 0;
        TapSlot(1);
        TapSlot(1);  // selected, then deselected
        EXPECT_EQ(tutorial.advances, 2);
    }
    // One advance comes from selecting slot 2 and one from the container tap. Slot 2 stays
    // selected for the check that follows.
    tutorial.step = 3;
    tutorial.advances = 0;
    TapSlot(2);
    TapContainer(1);
    EXPECT_EQ(tutorial.advances, 2) << "a container tap at step 3 advances too";

    tutorial.step = -1;
    // An empty entry means that the piece has been placed. Tapping its slot then neither moves the
    // selection away from slot 2 nor plays a sound.
    consecutive.list()[0].clear();  // slot 0 placed
    fxLabels.clear();
    TapSlot(0);
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 2);
    EXPECT_TRUE(fxLabels.empty());
}

TEST_F(InputHandlerTest, InputSurvivesADisableEnableCycle) {
    handler->SetEnabled(false);
    EXPECT_FALSE(actions->FindAction("TouchInput")->enabled());
    TapSlot(0);
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, -1);

    // Repeated switching must not add up listeners. If the tap were heard twice, the second
    // hearing would deselect slot 0 again and the index would be -1.
    handler->SetEnabled(true);
    handler->SetEnabled(false);
    handler->SetEnabled(true);
    TapSlot(0);
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 0) << "heard exactly once";
    EXPECT_EQ(actions->FindAction("TouchInput")->started.ListenerCount(), 1u);
}

TEST_F(InputHandlerTest, TheMarkerFlashesAndParks) {
    // Reads the material anew at each call, since the colour changes from frame to frame.
    const auto fill = [&] { return markerMaterial->GetColor("_Fill_Color"); };
    vfx->Show(Vector3(1.0f, 0.0f, 2.0f), true);
    EXPECT_EQ(fill(), platform::Color::white());
    EXPECT_EQ(vfx->transform().position(), Vector3(1.0f, vfx->ypos, 2.0f));
    StepFrames(4);  // 0.13 s: near the accept colour
    // White has every channel at 1, so the channel that falls tells the colours apart: red falls
    // on the way to green, and green falls on the way to red.
    EXPECT_LT(fill().r, 0.2f);
    EXPECT_GT(fill().g, 0.9f);
    StepFrames(6);  // 0.33 s: back to the base colour and parked
    EXPECT_EQ(fill(), platform::Color::white());
    EXPECT_EQ(vfx->transform().position(), vfx->posOff);

    vfx->Show(Vector3(1.0f, 0.0f, 2.0f), false);
    // Stops in the middle of the flash, so that the next Show interrupts one that is still
    // running.
    StepFrames(4);
    EXPECT_GT(fill().r, 0.9f);
    EXPECT_LT(fill().g, 0.2f);
    vfx->Show(Vector3(3.0f, 0.0f, 2.0f), false);  // a new tap restarts the flash
    EXPECT_EQ(fill(), platform::Color::white());
    StepFrames(10);
    // SetUp gave posOff an x and z of 5, yet both are 0 here. The parking place keeps only the
    // height of -10, and since the earlier check compared with posOff itself, that field has been
    // changed too.
    EXPECT_EQ(vfx->transform().position(), Vector3(0.0f, -10.0f, 0.0f));
}

}  // namespace
}  // namespace game::test
