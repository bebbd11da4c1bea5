#include "content/game/Machines.h"

namespace content {

void ConfigureGameMachine(platform::StateMachine& game, platform::StateMachine& gameplay) {
    // The scene raises "generate_level" once the load phase is over; the dealer raises "ingame"
    // after the first deal of the level.
    game.AddTransition("LOAD_DATA", "generate_level", "GENERATE_LEVEL");
    game.AddTransition("GENERATE_LEVEL", "ingame", "INGAME");
    game.SetNestedMachine("INGAME", &gameplay);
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
        {"NEW_GAME", "start_game", "WAIT_TOUCH"},
        // A touch on a container: the touch input's verdict, raised by the scene.
        {"WAIT_TOUCH", "valid_touch", "VALID_TOUCH"},
        {"WAIT_TOUCH", "invalid_touch", "INVALID_TOUCH"},
        {"VALID_TOUCH", "next_piece", "NEXT_PIECE"},
        // A valid touch whose container is gone goes back to waiting instead of holding the game.
        {"VALID_TOUCH", "back_touch", "WAIT_TOUCH"},
        {"NEXT_PIECE", "check", "CHECK_STATUS"},
        {"INVALID_TOUCH", "back_touch", "WAIT_TOUCH"},
        // The move check loops through the bursts of full containers before it decides.
        {"CHECK_STATUS", "free_space", "COMPLETED_PIE"},
        {"COMPLETED_PIE", "continue_check", "CHECK_STATUS"},
        {"CHECK_STATUS", "continue", "WAIT_TOUCH"},
        {"CHECK_STATUS", "win", "FINISH"},
        {"CHECK_STATUS", "lose", "FINISH"},
        {"FINISH", "reset", "NEW_GAME"},
        // Perks and settings, asked for while waiting for a touch; each ends with "back" (the
        // settings' close button raises "back" too).
        {"WAIT_TOUCH", "undo", "UNDO"},
        {"WAIT_TOUCH", "trash", "TRASH"},
        {"WAIT_TOUCH", "hammer", "HAMMER"},
        {"WAIT_TOUCH", "settingMenu", "SETTINGS"},
        {"UNDO", "back", "WAIT_TOUCH"},
        {"TRASH", "back", "WAIT_TOUCH"},
        {"HAMMER", "back", "WAIT_TOUCH"},
        {"SETTINGS", "back", "WAIT_TOUCH"},
        {"HAMMER", "wait", "WAIT_TOUCH_HAMMER"},
        {"WAIT_TOUCH_HAMMER", "animate", "HAMMER"},
    };
    for (const Row& row : kTable) {
        gameplay.AddTransition(row.from, row.command, row.to);
    }
}

}  // namespace content
