#pragma once

#include <vector>

#include "game/perks/PerkManager.h"
#include "game/score/CurrentGameStatus.h"
#include "platform/timing/DelayedCall.h"

namespace game {

class SO_ProgressBarManager;
class SO_ScoreManager;

// Takes the last move back, one step deep: a snapshot of the position is taken before each move
// and a use restores board, pieces, deck cursor, score and bar from it.
class SO_UndoManager : public PerkManager {
public:
    ~SO_UndoManager() override;

    std::vector<CurrentGameStatus> gameStatusList;
    SO_ScoreManager* scoreManager = nullptr;
    SO_ProgressBarManager* progressbarManger = nullptr;
    float timeToExitFromState = 0.5f;
    platform::DelayedCall tweenExitFromState;

    // The position the accepted move is about to change, while its piece is still selected.
    void AddStatus();
    void OnUnload() override;

protected:
    const char* Prefix() const override { return "UNDO MANAGER : "; }
    bool TutorialsAllow() const override;
    bool ActionPossible() const override { return !gameStatusList.empty(); }
    void AfterLoad() override { gameStatusList.clear(); }
    void AfterReset() override { gameStatusList.clear(); }
    void Perform() override;
};

}  // namespace game
