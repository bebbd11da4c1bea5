/*
 * Turns the name of an entered gameplay state into its scene event and fires it. The base driver
 * calls EnterState, which looks the name up through EntryEvent and does nothing when the lookup
 * gives nullptr.
 */
#include "game/flow/GamePlayManager.h"

#include <utility>

namespace game {

platform::SceneEvent<>* GamePlayManager::EntryEvent(const std::string& state) {
    const std::pair<const char*, platform::SceneEvent<>*> table[] = {
        {"WAIT_TOUCH", &FSM_STATE_WaitTouch},
        {"VALID_TOUCH", &FSM_STATE_ValidTouch},
        {"INVALID_TOUCH", &FSM_STATE_InvalidTouch},
        {"NEXT_PIECE", &FSM_STATE_NextPiece},
        {"CHECK_STATUS", &FSM_STATE_CheckGameStatus},
        {"COMPLETED_PIE", &FSM_STATE_CompletedPie},
        {"FINISH", &FSM_STATE_Finish},
        {"NEW_GAME", &FSM_STATE_NewGame},
        {"HAMMER", &FSM_STATE_Hammer},
        {"UNDO", &FSM_STATE_Undo},
        {"TRASH", &FSM_STATE_Trash},
        {"SETTINGS", &FSM_STATE_Settings},
    };
    for (const auto& [name, event] : table) {
        // Comparing a std::string with a C string compares the text, not the pointer, so the match
        // is exact and case-sensitive.
        if (state == name) {
            return event;
        }
    }
    return nullptr;
}

void GamePlayManager::EnterState(const std::string& state) {
    if (platform::SceneEvent<>* event = EntryEvent(state)) {
        event->Invoke();
    }
}

}  // namespace game
