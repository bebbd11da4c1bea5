#pragma once

// The states and commands of the game's two state machines, spelt once: content/game/Machines.cpp
// writes the transition tables with them, and every component that raises a command or reads a state
// names it from here. The texts are what the machines, their channels and the saved scenes carry.
namespace game {

// The game machine's states ("GameStateMachine"); the gameplay machine runs nested under INGAME.
namespace states {
inline constexpr const char* kLoadData = "LOAD_DATA";
inline constexpr const char* kGenerateLevel = "GENERATE_LEVEL";
inline constexpr const char* kInGame = "INGAME";

// The gameplay machine's states ("GamePlayStateMachine").
inline constexpr const char* kNewGame = "NEW_GAME";
inline constexpr const char* kWaitTouch = "WAIT_TOUCH";
inline constexpr const char* kValidTouch = "VALID_TOUCH";
inline constexpr const char* kInvalidTouch = "INVALID_TOUCH";
inline constexpr const char* kNextPiece = "NEXT_PIECE";
inline constexpr const char* kCheckStatus = "CHECK_STATUS";
inline constexpr const char* kCompletedPie = "COMPLETED_PIE";
inline constexpr const char* kFinish = "FINISH";
inline constexpr const char* kUndo = "UNDO";
inline constexpr const char* kTrash = "TRASH";
inline constexpr const char* kHammer = "HAMMER";
inline constexpr const char* kWaitTouchHammer = "WAIT_TOUCH_HAMMER";
inline constexpr const char* kSettings = "SETTINGS";
}  // namespace states

namespace commands {
// The game machine's.
inline constexpr const char* kGenerateLevel = "generate_level";
inline constexpr const char* kInGame = "ingame";

// The gameplay machine's. kWin and kLose go to both machines; the game machine has no transition for
// them and hands them to the gameplay machine.
inline constexpr const char* kStartGame = "start_game";
inline constexpr const char* kValidTouch = "valid_touch";
inline constexpr const char* kInvalidTouch = "invalid_touch";
inline constexpr const char* kNextPiece = "next_piece";
inline constexpr const char* kBackTouch = "back_touch";
inline constexpr const char* kCheck = "check";
inline constexpr const char* kFreeSpace = "free_space";
inline constexpr const char* kContinueCheck = "continue_check";
inline constexpr const char* kContinue = "continue";
inline constexpr const char* kWin = "win";
inline constexpr const char* kLose = "lose";
inline constexpr const char* kReset = "reset";
inline constexpr const char* kUndo = "undo";
inline constexpr const char* kTrash = "trash";
inline constexpr const char* kHammer = "hammer";
inline constexpr const char* kSettingMenu = "settingMenu";
inline constexpr const char* kBack = "back";
inline constexpr const char* kWait = "wait";
inline constexpr const char* kAnimate = "animate";
}  // namespace commands

}  // namespace game
