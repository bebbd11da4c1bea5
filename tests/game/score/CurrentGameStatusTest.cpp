/*
 * Checks the value type that records one position of the game: a score, two indices and two lists
 * of texts. One test compares records through isEqualTo, the other reads a record back through its
 * getters after the source lists have changed.
 */
#include "game/score/CurrentGameStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

CurrentGameStatus Base() {
    return CurrentGameStatus(12, -1, 7, {"01", "", "345", "2", ""}, {"0", "", "12"});
}

TEST(CurrentGameStatus, EqualWhenEveryFieldAndEveryTextMatches) {
    // Separately built lists of the same position compare equal.
    EXPECT_TRUE(Base().isEqualTo(Base()));

    // Each row changes one argument of Base(), so a comparison that skips that field fails on its
    // row. The two shorter lists are prefixes of those in Base(), which takes a length check to
    // notice.
    const CurrentGameStatus differing[] = {
        CurrentGameStatus(13, -1, 7, {"01", "", "345", "2", ""}, {"0", "", "12"}),   // score
        CurrentGameStatus(12, 0, 7, {"01", "", "345", "2", ""}, {"0", "", "12"}),    // selected slot
        CurrentGameStatus(12, -1, 8, {"01", "", "345", "2", ""}, {"0", "", "12"}),   // deck cursor
        CurrentGameStatus(12, -1, 7, {"012", "", "345", "2", ""}, {"0", "", "12"}),  // a placement
        CurrentGameStatus(12, -1, 7, {"01", "", "345", "2"}, {"0", "", "12"}),       // shorter board
        CurrentGameStatus(12, -1, 7, {"01", "", "345", "2", ""}, {"0", "1", "12"}),  // piece ids
        CurrentGameStatus(12, -1, 7, {"01", "", "345", "2", ""}, {"0", ""}),         // fewer slots
    };
    for (const CurrentGameStatus& other : differing) {
        // Asked both ways, since a loop over just the shorter list would find no difference.
        EXPECT_FALSE(Base().isEqualTo(other));
        EXPECT_FALSE(other.isEqualTo(Base()));
    }
}

TEST(CurrentGameStatus, OwnsCopiesOfTheListsItWasGiven) {
    std::vector<std::string> board{"0", "1"};
    std::vector<std::string> pieces{"2", ""};
    const CurrentGameStatus status(3, 1, 4, board, pieces);
    board[0] = "01";
    pieces.clear();
    EXPECT_EQ(status.ContainerStatus(), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(status.Pieces(), (std::vector<std::string>{"2", ""}));
    EXPECT_EQ(status.CurrentScore(), 3);
    EXPECT_EQ(status.IndexPiecePlaced(), 1);
    EXPECT_EQ(status.IndexOnList(), 4);
}

}  // namespace
}  // namespace game
