#pragma once

#include "platform/assets/StateMachine.h"

namespace content {

// The transition tables of the game machine and of the gameplay machine nested under its
// "INGAME". Every transition is instant.
void ConfigureGameMachine(platform::StateMachine& game, platform::StateMachine& gameplay);
void ConfigureGameplayMachine(platform::StateMachine& gameplay);

}  // namespace content
