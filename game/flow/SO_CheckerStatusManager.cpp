#include "game/flow/SO_CheckerStatusManager.h"

#include <algorithm>
#include <string>

#include "game/board/SO_BoardManager.h"
#include "game/meta/MachineNames.h"
#include "game/score/SO_ScoreManager.h"
#include "game/ui/SO_ProgressBarManager.h"
#include "platform/core/Time.h"

namespace game {

SO_CheckerStatusManager::~SO_CheckerStatusManager() {
    for (auto& call : pending_) {
        call.Kill();
    }
}

void SO_CheckerStatusManager::CheckIfGameIsOver() {
    Check();
}

void SO_CheckerStatusManager::Check() {
    // A full container goes first: the points of its burst may be what reaches the target, and
    // the check after the burst ("continue_check") decides the win.
    if (boardManager != nullptr && boardManager->IsThereAFullContainer()) {
        RaiseLater(SUBFSM_dispatch, commands::kFreeSpace);
        return;
    }
    // The target before the fit test: reaching it wins even when no piece would fit.
    if (static_cast<int>(SO_ScoreManager::protectedScore) >=
        static_cast<int>(SO_ScoreManager::protectedScoreToReach)) {
        if (progressbar != nullptr) {
            progressbar->SetProgressWin();
        }
        if (won != nullptr) {
            won->SetValue(true);
        }
        RaiseLater(SUBFSM_dispatch, commands::kWin);
        RaiseLater(FSM_dispatch, commands::kWin);
        return;
    }
    if (boardManager != nullptr && boardManager->CanAContainerRecive()) {
        RaiseLater(SUBFSM_dispatch, commands::kContinue);
        return;
    }
    if (won != nullptr) {
        won->SetValue(false);
    }
    if (progressbar != nullptr) {
        progressbar->SetProgressLose();
    }
    RaiseLater(SUBFSM_dispatch, commands::kLose);
    RaiseLater(FSM_dispatch, commands::kLose);
}

void SO_CheckerStatusManager::RaiseLater(platform::TextEventChannel* channel, const char* command) {
    std::erase_if(pending_, [](const platform::DelayedCall& call) { return !call.IsActive(); });
    const SceneOwner scene = boardManager != nullptr ? boardManager->scene() : SceneOwner();
    pending_.push_back(scene.Delay(platform::Time::fixedDeltaTime(),
                                   [channel, command] { platform::RaiseIfSet(channel, command); }));
}

}  // namespace game
