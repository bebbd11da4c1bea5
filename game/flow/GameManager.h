#pragma once

#include <string>

#include "game/flow/StateMachineDriver.h"
#include "platform/assets/SceneEvent.h"
#include "platform/timing/DelayedCall.h"

namespace game {

// Driver of the game machine ("LOAD_DATA", "GENERATE_LEVEL", "INGAME"). It also starts the game:
// one fixed time step after its first frame begins, the machine must stand in "LOAD_DATA", and
// the load phase runs.
class GameManager : public StateMachineDriver {
public:
    platform::SceneEvent<> FSM_STATE_LoadData;
    platform::SceneEvent<> FSM_STATE_GENERATE_LEVEL;
    platform::SceneEvent<> FSM_STATE_INGAME;

    void Start() override;

protected:
    void EnterState(const std::string& state) override;

private:
    void StartCheck();

    platform::DelayedCall startCheck_;
};

}  // namespace game
