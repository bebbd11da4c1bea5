#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/board/SO_BoardManager.h"
#include "game/pieces/SO_PieceManager.h"
#include "platform/render/TextLabel.h"
#include "platform/sdk/EventLog.h"
#include "platform/ui/Image.h"
#include "tests/game/level/LevelFixture.h"

namespace game::test {
namespace {

// ---- won and lost --------------------------------------------------------------------------------

class WonLevel : public LevelFixture {
protected:
    // A low target, so that a few placements reach it.
    void Configure(content::GameAssets& db) override { db.initialScore.SetValue(4); }
};

TEST_F(WonLevel, PlacingPiecesUntilTheScoreReachesTheTargetWinsAndMarksTheGoal) {
    // Confirms that the score set in Configure became the level's target; the loop below relies on
    // it being this low.
    ASSERT_EQ(Target(), 4);
    // The cap of ten moves makes a level that never reaches its target fail at the state check
    // below instead of looping forever. A move can end the level, so the state is read again
    // before each one.
    for (int move = 0; move < 10 && State() != "FINISH"; ++move) {
        ASSERT_TRUE(PlayAnyFittingMove()) << "move " << move;
    }
    ASSERT_EQ(State(), "FINISH");
    EXPECT_GE(Score(), Target());
    EXPECT_TRUE(db().won.Value());
    EXPECT_EQ(commands.back().what, "win");

    // The bar fills to the end and the goal takes its reached look.
    Advance(2.0);
    const auto& bar = db().progressBarManager;
    ASSERT_NE(bar.filler.get(), nullptr);
    EXPECT_FLOAT_EQ(bar.filler->fillAmount(), 1.0f);
    ASSERT_NE(bar.textGoal.get(), nullptr);
    EXPECT_EQ(bar.textGoal->fontSharedMaterial(), db().textYellow);
    ASSERT_NE(bar.dotGoalImage.get(), nullptr);
    EXPECT_EQ(bar.dotGoalImage->sprite(), db().dotGoalReached);
    ASSERT_EQ(bar.levelTXTS.size(), 2u);
    EXPECT_EQ(bar.levelTXTS[0]->text(), "1");
    EXPECT_EQ(bar.levelTXTS[1]->text(), "2");
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), 0u);
}

class LostLevel : public LevelFixture {
protected:
    // Past the levels whose pieces are made to fit, with a target out of reach.
    void Configure(content::GameAssets& db) override {
        StoreLevel(5);
        db.initialScore.SetValue(1000);
    }
};

TEST_F(LostLevel, WhenNoContainerTakesTheRemainingPiecesTheLevelIsLostAndTapsStop) {
    ASSERT_NO_FATAL_FAILURE(LoseByTheLastFittingMove());
    EXPECT_EQ(commands.back().what, "lose");
    EXPECT_LT(Score(), Target());

    // The bar empties; the game takes no more taps.
    Advance(1.0);
    EXPECT_FLOAT_EQ(db().progressBarManager.filler->fillAmount(), 0.0f);
    TapSlot(1);
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, -1);
}

// ---- moves -----------------------------------------------------------------------------------------

class LevelPlay : public LevelFixture {};

TEST_F(LevelPlay, AWrongMoveAlertsGoesBackToWaitingAndKeepsThePieceSelected) {
    const std::string piece0 = SlotId(0);
    // One shared slot is enough to refuse the whole piece: "01" does not go into a container
    // holding "0", although slot 1 is free there.
    SetStatus(0, piece0.substr(0, 1));  // holds one of the piece's slots

    TapSlot(0);
    TapContainer(0);
    ASSERT_EQ(State(), "INVALID_TOUCH");
    const double invalidAt = TimeOf(states, "INVALID_TOUCH");
    EXPECT_FALSE(db().InputOn.Value());
    EXPECT_NE(std::find(fx.begin(), fx.end(), "alert"), fx.end());
    TapSlot(1);  // while the alert plays
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 0);

    ASSERT_TRUE(RunUntilState("WAIT_TOUCH"));
    // Delays run out on a frame, so the measured time may miss the configured one by a little; the
    // tolerance covers that.
    EXPECT_NEAR(TimeOf(commands, "back_touch") - invalidAt, db().pieceManager.alertDuration, 0.011);
    EXPECT_TRUE(db().InputOn.Value());
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 0);
    // A refused move takes no slices from the selection, and the container keeps just the slice it
    // had.
    EXPECT_EQ(db().slicesPiece.Count(), piece0.size());
    EXPECT_EQ(Container(0).Status(), piece0.substr(0, 1));

    // Still selected: the next container tap places it.
    TapContainer(1);
    EXPECT_EQ(State(), "VALID_TOUCH");
}

TEST_F(LevelPlay, AValidTouchWhoseContainerIsGoneGoesBackToWaitingWithTheInputOn) {
    TapSlot(0);
    // Cleared after the slot is selected and before the command is raised by hand. A container tap
    // would bring its own container with it, so it could not produce this case.
    SO_BoardManager::touchedContainer = nullptr;
    db().SUBFSM_dispatch.Raise("valid_touch");
    ASSERT_EQ(State(), "VALID_TOUCH");
    EXPECT_FALSE(db().InputOn.Value());

    ASSERT_TRUE(RunUntilState("WAIT_TOUCH", 0.1));
    // Accepts 0.014 to 0.026 seconds: the return to waiting comes almost at once, without playing
    // out a move.
    EXPECT_NEAR(TimeOf(commands, "back_touch") - TimeOf(states, "VALID_TOUCH"), 0.02, 0.006);
    EXPECT_TRUE(db().InputOn.Value());
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), 1u);
    // Nothing moved: the piece is still selected and the next tap places it.
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 0);
    EXPECT_TRUE(Container(0).IsEmpty());
    TapContainer(0);
    EXPECT_EQ(State(), "VALID_TOUCH");
}

TEST_F(LevelPlay, TappingSlotsSelectsSwitchesAndDeselects) {
    struct Step {
        int tap;
        int selected;
    };
    // Each step starts from the selection the one before it left, so their order matters. Tapping
    // 1 after 0 switches to 1, tapping 1 again gives -1, and the last two taps do the same with
    // slot 0.
    const Step steps[] = {{0, 0}, {1, 1}, {1, -1}, {2, 2}, {0, 0}, {0, -1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tap);
        TapSlot(step.tap);
        ASSERT_EQ(SO_PieceManager::IndexPiecePlaced, step.selected);
        // Keeps -1 away from the index below, where the cast to size_t would turn it into a huge
        // number.
        if (step.selected < 0) {
            EXPECT_EQ(db().slicesPiece.Count(), 0u);
        } else {
            // The selection is exactly the slot's slices.
            EXPECT_EQ(db().slicesPiece.list(), db().pieces[static_cast<size_t>(step.selected)].list());
        }
    }
    // A placed slot cannot be selected again.
    Place(1, 0);
    // Slot 1 stays empty here, since a refill comes only when all three slots are used.
    TapSlot(1);
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, -1);
    TapSlot(2);
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 2);
}

TEST_F(LevelPlay, SlotsAreRefilledTogetherOnceAllThreeAreUsedWithTheCheckTimings) {
    const float fall = db().pieceManager.fallDuration;
    const float move = db().pieceManager.moveDuration;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        Place(k, k);  // empty containers take anything
        ASSERT_EQ(State(), "WAIT_TOUCH");
        // Every move enters VALID_TOUCH and NEXT_PIECE once and raises one "check", so the entry
        // numbered k, counted from zero, belongs to move k.
        const double valid = TimeOf(states, "VALID_TOUCH", static_cast<size_t>(k));
        const double next = TimeOf(states, "NEXT_PIECE", static_cast<size_t>(k));
        const double check = TimeOf(commands, "check", static_cast<size_t>(k));
        EXPECT_NEAR(next - valid, move, 0.011);
        // With pieces left the check follows after one fall; the refill waits for its falls.
        EXPECT_NEAR(check - next, k < 2 ? fall : fall * 3.0f * 0.4f, 0.011);
        for (int slot = 0; slot < 3; ++slot) {
            // After move 0 slots 1 and 2 are still filled, after move 1 only slot 2, and after
            // move 2 all three again.
            const bool filled = k == 2 || slot > k;
            EXPECT_EQ(!SlotId(slot).empty(), filled) << "slot " << slot;
            EXPECT_EQ(db().pieces[static_cast<size_t>(slot)].Count(), SlotId(slot).size()) << "slot " << slot;
        }
    }
    // The rings lit for the selection went out with the placement.
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(Container(i).GetCircleMaterial()->GetFloat("Slider_Fill_Ref"), 1.0f) << i;
    }
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), 0u);
}

// ---- dealing against the deck -------------------------------------------------------------------

struct DealCase {
    // Becomes the suffix of the test's name, so it must be unique and free of spaces and
    // punctuation.
    const char* name;
    int level;
    // True when the refill is generated to suit the containers, false when it is the next three
    // deck entries.
    bool madeToFit;
};

class DealAfterTheFirstThree : public LevelFixture, public ::testing::WithParamInterface<DealCase> {
protected:
    // The parameter can be read this early because gtest sets it before it constructs the fixture.
    void Configure(content::GameAssets&) override { StoreLevel(GetParam().level); }
};

TEST_P(DealAfterTheFirstThree, PerfectLevelsDealFittingPiecesLaterLevelsTheDeck) {
    const std::vector<std::string> deck = db().deck.list();
    ASSERT_EQ(deck.size(), 100u);
    EXPECT_EQ(db().consecutivePieces.list(), (std::vector<std::string>{deck[0], deck[1], deck[2]}));
    for (int k = 0; k < 3; ++k) {
        Place(k, k);
    }
    ASSERT_EQ(State(), "WAIT_TOUCH");
    if (GetParam().madeToFit) {
        // indexOnList is the last entry drawn. The opening deal took entries 0 to 2, so it stays
        // at 2 here and moves to 5 when the deck supplies the refill.
        EXPECT_EQ(db().pieceManager.indexOnList, 2) << "the deck is not drawn from";
        EXPECT_TRUE(log().Contains("Generate placeables pieces!!!"));
        for (int slot = 0; slot < 3; ++slot) {
            // Each piece is tested alone against the present board; this does not show that all
            // three can be placed one after another.
            EXPECT_GE(FittingContainer(slot), 0) << "slot " << slot << ": " << SlotId(slot);
        }
    } else {
        EXPECT_EQ(db().pieceManager.indexOnList, 5);
        EXPECT_EQ(db().consecutivePieces.list(), (std::vector<std::string>{deck[3], deck[4], deck[5]}));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, DealAfterTheFirstThree,
                         ::testing::Values(DealCase{"FirstLevel", 1, true},
                                           DealCase{"LastPerfectLevel", 3, true},
                                           DealCase{"FirstDeckLevel", 4, false}),
                         [](const ::testing::TestParamInfo<DealCase>& p) {
                             return std::string(p.param.name);
                         });

class DeckWrap : public LevelFixture {
protected:
    void Configure(content::GameAssets&) override { StoreLevel(5); }
};

TEST_F(DeckWrap, DealingPastTheDecksEndReshufflesItAndGoesOnFromItsStart) {
    // A copy, so that the old order is still there to compare once the deck has been reshuffled.
    const std::vector<std::string> before = db().deck.list();
    const size_t n = before.size();
    // As if the level had been played until two entries were left.
    db().pieceManager.indexOnList = static_cast<int>(n) - 2;
    // The third placement triggers the refill. With 100 entries the index stands at 98: slot 0
    // gets entry 99, the deck is reshuffled, slots 1 and 2 get its new entries 0 and 1, and the
    // index ends at 1.
    for (int k = 0; k < 3; ++k) {
        Place(k, k);
    }
    ASSERT_EQ(State(), "WAIT_TOUCH");

    const std::vector<std::string>& after = db().deck.list();
    EXPECT_TRUE(log().Contains("For next piece we need shuffled the deck!!!"));
    EXPECT_EQ(SlotId(0), before[n - 1]);
    EXPECT_EQ(SlotId(1), after[0]);
    EXPECT_EQ(SlotId(2), after[1]);
    EXPECT_EQ(db().pieceManager.indexOnList, 1);
    // The same pieces, in another order.
    ASSERT_EQ(after.size(), n);
    EXPECT_NE(after, before);
    // Sorted as copies, because `after` refers to the live deck. Equal sorted lists mean that no
    // piece was lost or doubled.
    std::vector<std::string> a = after, b = before;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

// ---- analytics -----------------------------------------------------------------------------------

class FirstTap : public LevelFixture {
protected:
    void Configure(content::GameAssets&) override { StoreLevel(7); }

    // Rebuilt from the event log on each call, so a result kept by a test does not grow with later
    // reports.
    std::vector<platform::sdk::SdkEvent> Progressions() const {
        std::vector<platform::sdk::SdkEvent> out;
        for (const auto& e : platform::sdk::EventLog::Events("gameanalytics")) {
            if (e.call == "NewProgressionEvent") {
                out.push_back(e);
            }
        }
        return out;
    }
};

TEST_F(FirstTap, TheLevelsFirstTapReportsItsStartOnceWithTheThreeDigitLevel) {
    EXPECT_FALSE(db().gameStarted.Value());
    TapAt(platform::Vector3{0.0f, 0.0f, 4.5f});  // nothing there
    EXPECT_TRUE(Progressions().empty());
    EXPECT_FALSE(db().gameStarted.Value());

    TapSlot(0);
    auto reports = Progressions();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].args.value("progression01", std::string()), "Level 007");
    EXPECT_EQ(reports[0].args.value("status", std::string()), "Start");
    EXPECT_FALSE(reports[0].args.contains("score"));
    EXPECT_TRUE(log().Contains("Progression:start:Level 007"));
    EXPECT_TRUE(db().gameStarted.Value());
    EXPECT_TRUE(platform::sdk::EventLog::Events("firebase").empty()) << "a start is no level-up";

    // Finishes one move and begins another, so that the count below covers later taps on slots and
    // containers as well.
    TapContainer(0);
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH"));
    TapSlot(1);
    TapContainer(2);
    EXPECT_EQ(Progressions().size(), 1u);
}

}  // namespace
}  // namespace game::test
