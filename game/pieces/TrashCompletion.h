#pragma once

namespace game {

// What the piece dealer tells the trash perk once its swap of the three pieces is done. The
// perk implements it; the dealer knows no more of the perk than this.
class TrashCompletion {
public:
    virtual ~TrashCompletion() = default;
    virtual void TrashCompleted() = 0;
};

}  // namespace game
