#pragma once

#include <string>
#include <vector>

namespace game {

// One moment of play, as the undo perk keeps it to take the last move back: the score, the
// selected piece slot, the deck cursor, every container's status string in board order and
// every piece slot's id in slot order. Immutable once built; the two lists belong to the
// record alone, so later changes to the board or the slots cannot reach a stored snapshot.
class CurrentGameStatus {
public:
    CurrentGameStatus(int currentScore, int indexPiecePlaced, int indexOnList,
                      std::vector<std::string> containerStatus, std::vector<std::string> pieces);

    int CurrentScore() const { return currentScore_; }
    int IndexPiecePlaced() const { return indexPiecePlaced_; }
    int IndexOnList() const { return indexOnList_; }
    const std::vector<std::string>& ContainerStatus() const { return containerStatus_; }
    const std::vector<std::string>& Pieces() const { return pieces_; }

    // Same position: equal numbers and lists of equal length with equal texts at every index.
    // The undo perk uses it to refuse storing a position it already holds.
    bool isEqualTo(const CurrentGameStatus& status) const;

private:
    int currentScore_;
    int indexPiecePlaced_;
    int indexOnList_;
    std::vector<std::string> containerStatus_;
    std::vector<std::string> pieces_;
};

}  // namespace game
