#pragma once

#include "game/perks/PerkManager.h"
#include "game/pieces/TrashCompletion.h"

namespace game {

// Throws the three offered pieces away; the dealer deals three that fit and calls back.
class SO_TrashManager : public PerkManager, public TrashCompletion {
public:
    void TrashCompleted() override;

protected:
    const char* Prefix() const override { return "Trash Manager : "; }
    int OwnTutorialStep() const override { return 6; }
    bool TutorialsAllow() const override;
    bool ActionPossible() const override;
    void Perform() override;
};

}  // namespace game
