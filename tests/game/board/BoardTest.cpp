/*
 * Puts the board manager of the real game scene through its board-wide questions: whether the
 * board is empty, whether a piece can go anywhere, which container is full and which rings are
 * lit. Each test starts from a freshly loaded level, shapes the containers through SetStatus or by
 * clearing their slices, then reads the manager's answers or the ring materials. A ring's
 * "Slider_Fill_Ref" runs backwards: 0 is fully lit, 1 is dark.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "tests/game/board/GameSceneFixture.h"

namespace game::test {
namespace {

class Board : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartLevel();
    }
    // "0" in every container: a single "0" fits nowhere.
    void BlockSlotZeroEverywhere() {
        for (int i = 0; i < 6; ++i) {
            SetStatus(i, "0");
        }
    }
    bool Lit(int container) {
        return Container(container).GetCircleMaterial()->GetFloat("Slider_Fill_Ref") == 0.0f;
    }
};

TEST_F(Board, EmptyMeansEveryContainerEmptyOrFull) {
    EXPECT_TRUE(db().boardManager.IsBoardEmpty());
    SetStatus(3, "012345");
    EXPECT_TRUE(db().boardManager.IsBoardEmpty());
    SetStatus(1, "2");
    EXPECT_FALSE(db().boardManager.IsBoardEmpty());
}

TEST_F(Board, PiecesLeftAgainstContainers) {
    struct Case {
        std::vector<std::string> slots;
        bool blocked;  // every container holds slot 0
        bool canReceive;
        int placeable;
    };
    const Case cases[] = {
        {{"", "", ""}, false, false, 3},  // every slot used: nothing left to place
        {{"", "", "0"}, true, false, 2},  // used slots still count as placeable
        {{"", "1", "0"}, true, true, 2},
        {{"0", "0", "0"}, false, true, 3},  // empty containers take anything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots[0] + "|" + c.slots[1] + "|" + c.slots[2]);
        // A blocked row leaves "0" in all six containers, which would spoil the empty board of the
        // last row.
        for (int i = 0; i < 6; ++i) {
            Container(i).slices.clear();
        }
        if (c.blocked) {
            BlockSlotZeroEverywhere();
        }
        for (size_t s = 0; s < 3; ++s) {
            MakePiece(db().pieces[s], c.slots[s]);
        }
        EXPECT_EQ(db().boardManager.CanAContainerRecive(), c.canReceive);
        EXPECT_EQ(db().boardManager.PlaceablePieces(), c.placeable);
    }
}

TEST_F(Board, FullContainerCheckTakesTheFirstInBoardOrderAndKeepsItOtherwise) {
    EXPECT_FALSE(db().boardManager.IsThereAFullContainer());
    EXPECT_FALSE(db().boardManager.fullContainer);
    // Container 4 is filled first, so the answer 2 comes from board order and not from filling
    // order.
    SetStatus(4, "012345");
    SetStatus(2, "123450");
    EXPECT_TRUE(db().boardManager.IsThereAFullContainer());
    EXPECT_EQ(db().boardManager.fullContainer.get(), &Container(2));
    Container(2).slices.clear();
    Container(4).slices.clear();
    // A failed search returns false but leaves fullContainer on the last find, so a set pointer
    // does not prove that a container is full now.
    EXPECT_FALSE(db().boardManager.IsThereAFullContainer());
    EXPECT_EQ(db().boardManager.fullContainer.get(), &Container(2));
}

TEST_F(Board, LightsForAPieceAndForTheHammer) {
    SetStatus(0, "01");
    SetStatus(1, "23");
    SetStatus(2, "012345");
    SliceValueList piece;
    MakePiece(piece, "12");
    db().boardManager.HighlightContainers(piece);
    // Piece "12" shares slot 1 with "01" and slot 2 with "23"; the full container and the three
    // empty ones accept it.
    const bool forPiece[] = {false, false, true, true, true, true};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Lit(i), forPiece[i]) << i;
    }
    EXPECT_EQ(Container(3).GetCircleMaterial()->GetColor("_Color"), db().colorHighlight);

    db().boardManager.HighlightForHammer();
    // The hammer lights the partly filled containers only, and must also put out the rings left
    // lit for the piece.
    const bool forHammer[] = {true, true, false, false, false, false};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Lit(i), forHammer[i]) << i;
    }

    db().boardManager.RemoveHighLights();
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(Lit(i)) << i;
    }
}

TEST_F(Board, ResetForgetsContentsAndLights) {
    SetStatus(0, "01");
    Container(0).Fill();
    // Half a second leaves the ring lit and the bars still running, so the reset has to undo both.
    StepFrames(10, 0.05);
    db().boardManager.ResetContainers();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Container(i).Status(), "");
    }
    EXPECT_FALSE(Lit(0));
    for (const auto& bar : Container(0).materialsFillBars) {
        EXPECT_FLOAT_EQ(bar->GetFloat("Slider_Fill_Ref"), 1.0f);
    }
}

}  // namespace
}  // namespace game::test
