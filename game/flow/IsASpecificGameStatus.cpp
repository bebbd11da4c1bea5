/*
 * Compares the machine's current value with a configured name; without a machine the condition
 * fails.
 */
#include "game/flow/IsASpecificGameStatus.h"

namespace game {

bool IsASpecificGameStatus::Call(const std::string& payload) {
    (void)payload;
    return Call();
}

bool IsASpecificGameStatus::Call() const {
    return fsm != nullptr && fsm->Value() == statusName;
}

}  // namespace game
