#pragma once

#include <vector>

#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/timing/DelayedCall.h"

namespace game {

class SO_BoardManager;
class SO_ProgressBarManager;

// Decides, each time the gameplay machine enters "CHECK_STATUS", what comes next: burst a full
// container, win, go on playing or lose. The decision is taken at once; its command follows
// one fixed time step later, so no handler of the new state runs inside this state's entry. The
// pending commands belong to the game scene of the board it checks and die with it.
class SO_CheckerStatusManager {
public:
    SO_CheckerStatusManager() = default;
    ~SO_CheckerStatusManager();
    SO_CheckerStatusManager(const SO_CheckerStatusManager&) = delete;
    SO_CheckerStatusManager& operator=(const SO_CheckerStatusManager&) = delete;

    platform::TextEventChannel* FSM_dispatch = nullptr;
    platform::TextEventChannel* SUBFSM_dispatch = nullptr;
    SO_BoardManager* boardManager = nullptr;
    SO_ProgressBarManager* progressbar = nullptr;
    platform::BoolVariable* won = nullptr;

    // Bound to the entry into "CHECK_STATUS".
    void CheckIfGameIsOver();
    void Check();

private:
    void RaiseLater(platform::TextEventChannel* channel, const char* command);

    // Pending commands; also killed with the asset so none fires into a torn-down asset database.
    std::vector<platform::DelayedCall> pending_;
};

}  // namespace game
