/*
 * Connects a state machine to two channels while the component is enabled. Commands arrive on one
 * and go to the machine; finished transitions arrive on the other and reach the subclass through
 * EnterState.
 */
#include "game/flow/StateMachineDriver.h"

namespace game {

void StateMachineDriver::OnEnable() {
    // Registering twice would double every entry event, so a re-enable replaces the handles.
    if (OnStateChangedWithHistory != nullptr) {
        changedSubscription_ =
            OnStateChangedWithHistory->Register(std::function<void(const platform::TextPair&)>(
                [this](const platform::TextPair& p) { ChangedState(p); }));
    }
    if (OnDispatch != nullptr) {
        dispatchSubscription_ = OnDispatch->Register(std::function<void(const std::string&)>(
            [this](const std::string& command) { Dispatch(command); }));
    }
}

void StateMachineDriver::OnDisable() {
    // Both handlers capture this, so neither registration may outlive the driver.
    changedSubscription_.Unregister();
    dispatchSubscription_.Unregister();
}

void StateMachineDriver::Dispatch(const std::string& command) {
    if (gameStateMachine != nullptr) {
        gameStateMachine->Dispatch(command);
    }
}

void StateMachineDriver::ChangedState(const platform::TextPair& states) {
    EnterState(states.item1);
}

}  // namespace game
