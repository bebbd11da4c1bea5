#include "content/game/Machines.h"

#include "game/meta/MachineNames.h"

namespace content {
namespace {
namespace state = game::states;
namespace command = game::commands;
}  // namespace

void ConfigureGameMachine(platform::StateMachine& game, platform::StateMachine& gameplay) {
    // The scene raises "generate_level" once the load phase is over; the dealer raises "ingame"
    // after the first deal of the level.
    game.AddTransition(state::kLoadData, command::kGenerateLevel, state::kGenerateLevel);
    game.AddTransition(state::kGenerateLevel, command::kInGame, state::kInGame);
    game.SetNestedMachine(state::kInGame, &gameplay);
    // No transition for "win" or "lose": the game machine stays in "INGAME" for the whole run,
    // and the level end moves the gameplay machine on to the next level.
}

void ConfigureGameplayMachine(platform::StateMachine& gameplay) {
    struct Row {
        const char* from;
        const char* command;
        const char* to;
    };
    static constexpr Row kTable[] = {
        {state::kNewGame, command::kStartGame, state::kWaitTouch},
        // A touch on a container: the touch input's verdict, raised by the scene.
        {state::kWaitTouch, command::kValidTouch, state::kValidTouch},
        {state::kWaitTouch, command::kInvalidTouch, state::kInvalidTouch},
        {state::kValidTouch, command::kNextPiece, state::kNextPiece},
        // A valid touch whose container is gone goes back to waiting instead of holding the game.
        {state::kValidTouch, command::kBackTouch, state::kWaitTouch},
        {state::kNextPiece, command::kCheck, state::kCheckStatus},
        {state::kInvalidTouch, command::kBackTouch, state::kWaitTouch},
        // The move check loops through the bursts of full containers before it decides.
        {state::kCheckStatus, command::kFreeSpace, state::kCompletedPie},
        {state::kCompletedPie, command::kContinueCheck, state::kCheckStatus},
        {state::kCheckStatus, command::kContinue, state::kWaitTouch},
        {state::kCheckStatus, command::kWin, state::kFinish},
        {state::kCheckStatus, command::kLose, state::kFinish},
        {state::kFinish, command::kReset, state::kNewGame},
        // Perks and settings, asked for while waiting for a touch; each ends with "back" (the
        // settings' close button raises "back" too).
        {state::kWaitTouch, command::kUndo, state::kUndo},
        {state::kWaitTouch, command::kTrash, state::kTrash},
        {state::kWaitTouch, command::kHammer, state::kHammer},
        {state::kWaitTouch, command::kSettingMenu, state::kSettings},
        {state::kUndo, command::kBack, state::kWaitTouch},
        {state::kTrash, command::kBack, state::kWaitTouch},
        {state::kHammer, command::kBack, state::kWaitTouch},
        {state::kSettings, command::kBack, state::kWaitTouch},
        {state::kHammer, command::kWait, state::kWaitTouchHammer},
        {state::kWaitTouchHammer, command::kAnimate, state::kHammer},
    };
    for (const Row& row : kTable) {
        gameplay.AddTransition(row.from, row.command, row.to);
    }
}

}  // namespace content
