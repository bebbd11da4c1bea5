#pragma once

#include <string>
#include <utility>

#include "platform/assets/Condition.h"
#include "platform/assets/StateMachine.h"

namespace game {

// Lets a channel listener's response through only while a machine stands in one state. The
// machine is read through its nested machines, so a condition on the game machine with
// "WAIT_TOUCH" holds while the game machine is in "INGAME" and the gameplay machine waits.
class IsASpecificGameStatus : public platform::Condition<std::string> {
public:
    platform::StateMachine* fsm = nullptr;
    std::string statusName;

    IsASpecificGameStatus() = default;
    IsASpecificGameStatus(platform::StateMachine* machine, std::string status)
        : fsm(machine), statusName(std::move(status)) {}

    // The payload of the gated raise is not looked at.
    bool Call(const std::string& payload) override;
    bool Call() const;
};

}  // namespace game
