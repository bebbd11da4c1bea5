#pragma once

#include <string>

#include "game/flow/StateMachineDriver.h"
#include "platform/assets/SceneEvent.h"

namespace game {

// Driver of the gameplay machine, nested under the game machine's "INGAME": one entry event per
// phase of play. "WAIT_TOUCH_HAMMER" has none; only the touch input looks at it.
class GamePlayManager : public StateMachineDriver {
public:
    platform::SceneEvent<> FSM_STATE_WaitTouch;
    platform::SceneEvent<> FSM_STATE_ValidTouch;
    platform::SceneEvent<> FSM_STATE_InvalidTouch;
    platform::SceneEvent<> FSM_STATE_NextPiece;
    platform::SceneEvent<> FSM_STATE_CheckGameStatus;
    platform::SceneEvent<> FSM_STATE_CompletedPie;
    platform::SceneEvent<> FSM_STATE_Finish;
    platform::SceneEvent<> FSM_STATE_NewGame;
    platform::SceneEvent<> FSM_STATE_Hammer;
    platform::SceneEvent<> FSM_STATE_Undo;
    platform::SceneEvent<> FSM_STATE_Trash;
    platform::SceneEvent<> FSM_STATE_Settings;

    // The entry event of a state, or nullptr when the state has none.
    platform::SceneEvent<>* EntryEvent(const std::string& state);

protected:
    void EnterState(const std::string& state) override;
};

}  // namespace game
