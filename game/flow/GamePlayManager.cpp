#include "game/flow/GamePlayManager.h"

#include <utility>

#include "game/meta/MachineNames.h"

namespace game {

platform::SceneEvent<>* GamePlayManager::EntryEvent(const std::string& state) {
    const std::pair<const char*, platform::SceneEvent<>*> table[] = {
        {states::kWaitTouch, &FSM_STATE_WaitTouch},
        {states::kValidTouch, &FSM_STATE_ValidTouch},
        {states::kInvalidTouch, &FSM_STATE_InvalidTouch},
        {states::kNextPiece, &FSM_STATE_NextPiece},
        {states::kCheckStatus, &FSM_STATE_CheckGameStatus},
        {states::kCompletedPie, &FSM_STATE_CompletedPie},
        {states::kFinish, &FSM_STATE_Finish},
        {states::kNewGame, &FSM_STATE_NewGame},
        {states::kHammer, &FSM_STATE_Hammer},
        {states::kUndo, &FSM_STATE_Undo},
        {states::kTrash, &FSM_STATE_Trash},
        {states::kSettings, &FSM_STATE_Settings},
    };
    for (const auto& [name, event] : table) {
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
