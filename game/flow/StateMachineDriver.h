#pragma once

#include <string>

#include "platform/assets/EventChannel.h"
#include "platform/assets/StateMachine.h"
#include "platform/core/Component.h"
#include "platform/core/ListenerList.h"

namespace game {

// What the two machine drivers of the game scene share: while enabled, every command raised on
// OnDispatch goes to the machine, and every completed transition (the machine's
// changed-with-history channel) fires the entry event of the state entered. Commands raised while
// the driver is disabled are lost, as nobody listens.
class StateMachineDriver : public platform::Component {
public:
    platform::StateMachine* gameStateMachine = nullptr;
    platform::TextPairEventChannel* OnStateChangedWithHistory = nullptr;
    platform::TextEventChannel* OnDispatch = nullptr;

    void OnEnable() override;
    void OnDisable() override;

    // Hands a command to the machine, which drops it while a transition runs and forwards it
    // to the nested machine when its own state has no transition for it.
    void Dispatch(const std::string& command);
    // (new state, previous state); the previous state is not needed to pick the event.
    void ChangedState(const platform::TextPair& states);

protected:
    // Fires the entry event of `state`, if the driver has one for it.
    virtual void EnterState(const std::string& state) = 0;

private:
    platform::Subscription changedSubscription_;
    platform::Subscription dispatchSubscription_;
};

}  // namespace game
