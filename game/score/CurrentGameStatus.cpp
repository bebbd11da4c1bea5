/*
 * Builds a snapshot of play by moving both lists into it, and compares two snapshots field by
 * field.
 */
#include "game/score/CurrentGameStatus.h"

#include <utility>

namespace game {

CurrentGameStatus::CurrentGameStatus(int currentScore, int indexPiecePlaced, int indexOnList,
                                     std::vector<std::string> containerStatus,
                                     std::vector<std::string> pieces)
    : currentScore_(currentScore),
      indexPiecePlaced_(indexPiecePlaced),
      indexOnList_(indexOnList),
      containerStatus_(std::move(containerStatus)),
      pieces_(std::move(pieces)) {}

bool CurrentGameStatus::isEqualTo(const CurrentGameStatus& status) const {
    // The three integers come first, so the lists are walked only when the numbers already agree.
    return currentScore_ == status.currentScore_ && indexPiecePlaced_ == status.indexPiecePlaced_ &&
           indexOnList_ == status.indexOnList_ && containerStatus_ == status.containerStatus_ &&
           pieces_ == status.pieces_;
}

}  // namespace game
