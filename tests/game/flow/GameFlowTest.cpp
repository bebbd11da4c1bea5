#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "content/Game.h"
#include "game/flow/FSMListeners.h"
#include "game/flow/IsASpecificGameStatus.h"
#include "platform/core/GameObject.h"
#include "services/CV_Logs.h"
#include "tests/game/board/GameSceneFixture.h"

namespace game::test {
namespace {

using platform::LogSeverity;

class GameFlow : public GameSceneFixture {};

TEST_F(GameFlow, StartCheckRunsTheLoadPhaseWhenTheMachineStandsInLoadData) {
    content::LoadGameScene();
    EXPECT_EQ(platform::GameObject::Find("Pooling_Slices"), nullptr);
    StartLevel();
    // The load phase's board and pool, then the scene's "generate_level" and the level set-up.
    EXPECT_EQ(db().boardManager.containerList.size(), 6u);
    platform::GameObject* pool = platform::GameObject::Find("Pooling_Slices");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->transform().childCount(), 6 * 6 + 9);
    EXPECT_EQ(static_cast<int>(SO_ScoreManager::protectedScoreToReach), 100);
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
}

TEST_F(GameFlow, StartCheckRefusesAnyOtherInitialStateAndTheGameDoesNotStart) {
    content::LoadGameScene();
    // The machine moves before the check, one fixed step after the first frame, looks at it. The
    // state it moves to has no entry handlers, so the check's line is the only one.
    db().gameMachine.AddTransition("LOAD_DATA", "elsewhere", "ELSEWHERE");
    db().FSM_dispatch.Raise("elsewhere");
    StepFrames(6);
    const auto errors = log().Texts(LogSeverity::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "initial state is not LOAD_STATE!!! It is = ELSEWHERE");
    EXPECT_TRUE(db().boardManager.containerList.empty());
    EXPECT_EQ(platform::GameObject::Find("Pooling_Slices"), nullptr);
}

TEST_F(GameFlow, FirstLevelReachesWaitTouchAndConditionsReadThroughTheNestedMachine) {
    StartLevel();
    IsASpecificGameStatus waitTouch(&db().gameMachine, "WAIT_TOUCH");
    IsASpecificGameStatus ingame(&db().gameMachine, "INGAME");
    EXPECT_FALSE(waitTouch.Call());
    EnterPlay();
    EXPECT_EQ(db().gameMachine.CurrentState(), "INGAME");
    EXPECT_TRUE(waitTouch.Call());
    EXPECT_TRUE(waitTouch.Call("any payload"));
    EXPECT_FALSE(ingame.Call());
}

TEST_F(GameFlow, TransitionIntoTheSameStateFiresItsEntryEventAgain) {
    content::LoadGameScene();
    db().gameplayMachine.AddTransition("WAIT_TOUCH", "stay", "WAIT_TOUCH");
    int entries = 0;
    gamePlayManager().FSM_STATE_WaitTouch.AddListener([&entries] { ++entries; });
    db().SUBFSM_dispatch.Raise("start_game");
    db().SUBFSM_dispatch.Raise("stay");
    db().SUBFSM_dispatch.Raise("stay");
    EXPECT_EQ(entries, 3);
}

TEST_F(GameFlow, DisabledDriverLosesCommands) {
    content::LoadGameScene();
    gamePlayManager().SetEnabled(false);
    db().SUBFSM_dispatch.Raise("start_game");
    EXPECT_EQ(db().gameplayMachine.CurrentState(), "NEW_GAME");
    gamePlayManager().SetEnabled(true);
    db().SUBFSM_dispatch.Raise("start_game");
    EXPECT_EQ(db().gameplayMachine.CurrentState(), "WAIT_TOUCH");
}

// One row per transition of the gameplay machine: the commands that reach `from` from
// "NEW_GAME", the command, and where it leads. Unknown commands leave the state as it is.
struct CommandRow {
    std::vector<std::string> path;
    std::string command;
    std::string to;
};

const std::vector<std::string> kWait = {"start_game"};
const std::vector<std::string> kCheck = {"start_game", "valid_touch", "next_piece", "check"};

std::vector<std::string> Then(std::vector<std::string> path, const std::string& more) {
    path.push_back(more);
    return path;
}

TEST_F(GameFlow, GameplayCommandTableAndItsEntryEvents) {
    content::LoadGameScene();
    GamePlayManager& play = gamePlayManager();
    std::string lastEntry;
    const char* states[] = {"WAIT_TOUCH",   "VALID_TOUCH",   "INVALID_TOUCH", "NEXT_PIECE",
                            "CHECK_STATUS", "COMPLETED_PIE", "FINISH",        "NEW_GAME",
                            "HAMMER",       "UNDO",          "TRASH",         "SETTINGS"};
    for (const char* state : states) {
        play.EntryEvent(state)->AddListener([&lastEntry, state] { lastEntry = state; });
    }
    const std::vector<CommandRow> rows = {
        {{}, "start_game", "WAIT_TOUCH"},
        {kWait, "valid_touch", "VALID_TOUCH"},
        {kWait, "invalid_touch", "INVALID_TOUCH"},
        {{"start_game", "valid_touch"}, "next_piece", "NEXT_PIECE"},
        {{"start_game", "valid_touch", "next_piece"}, "check", "CHECK_STATUS"},
        {{"start_game", "invalid_touch"}, "back_touch", "WAIT_TOUCH"},
        {kCheck, "free_space", "COMPLETED_PIE"},
        {Then(kCheck, "free_space"), "continue_check", "CHECK_STATUS"},
        {kCheck, "continue", "WAIT_TOUCH"},
        {kCheck, "win", "FINISH"},
        {kCheck, "lose", "FINISH"},
        {Then(kCheck, "lose"), "reset", "NEW_GAME"},
        {kWait, "undo", "UNDO"},
        {kWait, "trash", "TRASH"},
        {kWait, "hammer", "HAMMER"},
        {kWait, "settingMenu", "SETTINGS"},
        {Then(kWait, "undo"), "back", "WAIT_TOUCH"},
        {Then(kWait, "trash"), "back", "WAIT_TOUCH"},
        {Then(kWait, "hammer"), "back", "WAIT_TOUCH"},
        {Then(kWait, "settingMenu"), "back", "WAIT_TOUCH"},
        {Then(kWait, "hammer"), "wait", "WAIT_TOUCH_HAMMER"},
        {{"start_game", "hammer", "wait"}, "animate", "HAMMER"},
        // Not in the table: dropped.
        {kWait, "check", "WAIT_TOUCH"},
        {{}, "valid_touch", "NEW_GAME"},
        {kCheck, "back", "CHECK_STATUS"},
    };
    for (const CommandRow& row : rows) {
        SCOPED_TRACE(row.command + " -> " + row.to);
        db().gameplayMachine.Reset();
        for (const std::string& command : row.path) {
            db().SUBFSM_dispatch.Raise(command);
        }
        const std::string from = db().gameplayMachine.CurrentState();
        lastEntry.clear();
        db().SUBFSM_dispatch.Raise(row.command);
        EXPECT_EQ(db().gameplayMachine.CurrentState(), row.to);
        const bool moved = row.to != from;
        // A state without an entry event ("WAIT_TOUCH_HAMMER") fires nothing; a dropped
        // command fires nothing either.
        const std::string expectedEntry = moved && row.to != "WAIT_TOUCH_HAMMER" ? row.to : "";
        EXPECT_EQ(lastEntry, expectedEntry);
    }
}

TEST_F(GameFlow, GameMachineTableForwardsWhatItDoesNotKnowToTheGameplayMachine) {
    content::LoadGameScene();
    GameManager& game = gameManager();
    std::vector<std::string> entries;
    game.FSM_STATE_GENERATE_LEVEL.AddListener([&entries] { entries.push_back("GENERATE_LEVEL"); });
    game.FSM_STATE_INGAME.AddListener([&entries] { entries.push_back("INGAME"); });

    db().FSM_dispatch.Raise("ingame");  // not known in "LOAD_DATA", and nothing nested there
    EXPECT_EQ(db().gameMachine.CurrentState(), "LOAD_DATA");
    db().FSM_dispatch.Raise("generate_level");
    EXPECT_EQ(db().gameMachine.CurrentState(), "GENERATE_LEVEL");
    // The gameplay machine, left elsewhere, starts over on entering "INGAME".
    db().SUBFSM_dispatch.Raise("start_game");
    db().FSM_dispatch.Raise("ingame");
    EXPECT_EQ(db().gameMachine.CurrentState(), "INGAME");
    EXPECT_EQ(db().gameMachine.Value(), "NEW_GAME");
    EXPECT_EQ(entries, (std::vector<std::string>{"GENERATE_LEVEL", "INGAME"}));

    // "win" goes to the gameplay machine first, then to the game machine, which has no
    // transition for it and hands it on to the finished gameplay machine, where it is dropped.
    for (const std::string& command : kCheck) {
        db().SUBFSM_dispatch.Raise(command);
    }
    db().SUBFSM_dispatch.Raise("win");
    db().FSM_dispatch.Raise("win");
    EXPECT_EQ(db().gameMachine.CurrentState(), "INGAME");
    EXPECT_EQ(db().gameMachine.Value(), "FINISH");
    // Re-entering "LOAD_DATA" would fire nothing: the game driver has no entry for it.
}

TEST_F(GameFlow, MachineListenersLogOnlyWhileLogsOn) {
    content::LoadGameScene();
    DebugLogsOn debug;
    db().FSM_dispatch.Raise("generate_level");
    for (const char* line :
         {"<color=gray>FMSListeners : transition data:from state = LOAD_DATA : to state = "
          "GENERATE_LEVEL : command = generate_level</color>",
          "FMSListeners : new state:GENERATE_LEVEL",
          "<color=white>FMSListeners : new state with history: item 1: GENERATE_LEVEL: item 2: "
          "LOAD_DATA</color>",
          "FMSListeners : transition completed? => True"}) {
        EXPECT_TRUE(log().Contains(line)) << line;
    }
    for (FSMListeners* listener : platform::GameObject::Find("GameFlow")->GetComponents<FSMListeners>()) {
        listener->logsOn = false;
    }
    log().Clear();
    db().FSM_dispatch.Raise("ingame");
    EXPECT_FALSE(log().Contains("FMSListeners"));
}

}  // namespace
}  // namespace game::test
