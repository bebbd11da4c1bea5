/*
 * Walks the piece manager through its turns: dealing into three slots, selecting, placing in a
 * container, refilling, and the trash and undo perks. Tests call the manager's steps by hand and
 * advance simulated time between checks. Results are read from slot ids, slice transforms, ring
 * fills, the log and the recorded commands. A piece id is a string of digits, one slice per digit.
 * The selected slot and the touched container are static state shared with the manager, so they
 * must be right before the call that reads them. Deck expectations rely on an order that starts
 * 01, 2, 345, 4, 50, 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/pieces/TrashCompletion.h"
#include "game/score/SO_ScoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/TextLabel.h"
#include "tests/game/pieces/PiecesFixture.h"

namespace game::test {
namespace {

using Texts = std::vector<std::string>;

class PieceManagerTest : public PiecesFixture {
protected:
    // The deal of a level's first pieces, up to its start dispatch.
    void DealFirst() {
        pieceManager.CreateFirstPieces();
        // The start command goes out one fixed step after the deal. Without this frame it would
        // land in the records of whatever the test does next.
        StepFrames(1);
    }
    // A whole valid move of slot k into container c, up to the entry into "NEXT_PIECE".
    void Place(int k, int c) {
        // Clicking the selected slot again drops the selection, so slot k must not be selected
        // yet.
        pieceManager.ClickedAPiece(k, true);
        SO_BoardManager::touchedContainer = containers[static_cast<size_t>(c)];
        pieceManager.AddPieceToTouchedContainer();
        // The move ends with next_piece. The extra 0.05 s gets that command recorded before the
        // refill, whose own check follows later.
        Advance(pieceManager.moveDuration + 0.05);
        pieceManager.CreateNextPiece();
    }
    // A piece fits where it shares no digit with the container's status: 01 is refused by 0 but
    // fits 2345. A full container counts as empty, so it takes any piece. With at least one
    // container an empty id passes too, so this alone does not show that a slot was filled; with
    // no container the answer is false.
    bool FitsSomeContainer(const std::string& id) const {
        return std::any_of(containers.begin(), containers.end(), [&](const ContainerSlices* c) {
            const std::string status = c->IsFull() ? std::string() : c->Status();
            return std::none_of(id.begin(), id.end(),
                                [&](char d) { return status.find(d) != std::string::npos; });
        });
    }
    size_t ErrorsContaining(const std::string& fragment) {
        size_t n = 0;
        for (const auto& text : log().Texts(platform::LogSeverity::Error)) {
            // Adds 1 per message that holds the fragment, however often it appears in that
            // message.
            n += text.find(fragment) != std::string::npos;
        }
        return n;
    }
};

TEST_F(PieceManagerTest, FirstDealComesFromTheDeckAndEndsWithTheStartDispatch) {
    // The expected command depends on how far the machines got: outside INGAME the deal sends
    // ingame, in NEW_GAME start_game, and once start_game has run, check. The first goes to the
    // game dispatch, the other two to the gameplay dispatch.
    struct Case {
        Texts gameplayCommands;  // none: the game machine stays in "GENERATE_LEVEL"
        bool intoGame;
        Texts fsm, sub;
    };
    const std::vector<Case> cases = {
        {{}, false, {"ingame"}, {}},
        {{}, true, {}, {"start_game"}},  // a later level: the gameplay machine in "NEW_GAME"
        {{"start_game"}, true, {}, {"check"}},
    };
    BuildBoard(3);
    for (const Case& c : cases) {
        // The ingame transition leaves from GENERATE_LEVEL, so the machines start over in each
        // pass.
        gameMachine.Reset();
        gameplayMachine.Reset();
        if (c.intoGame) {
            EnterGameplay(c.gameplayCommands);
        }
        ClearRecords();
        // Stale values, as an earlier level would leave them. The deal must reset both: the
        // selection to -1 and the cursor to 2, which is the index of the last entry dealt, not of
        // the next one.
        SO_PieceManager::IndexPiecePlaced = 1;
        pieceManager.indexOnList = 6;

        pieceManager.CreateFirstPieces();
        EXPECT_TRUE(subCommands.empty() && fsmCommands.empty()) << "the dispatch waits one fixed step";
        EXPECT_EQ(SlotIds(), (Texts{"01", "2", "345"}));
        EXPECT_EQ(pieceManager.indexOnList, 2);
        EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, -1);
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(SlotSlices(k).size(), SlotIds()[static_cast<size_t>(k)].size());
            for (Slice* s : SlotSlices(k)) {
                EXPECT_EQ(s->transform().position(), positions[static_cast<size_t>(k)])
                    << "no fall at a level's start";
            }
        }
        StepFrames(1);
        EXPECT_EQ(fsmCommands, c.fsm);
        EXPECT_EQ(subCommands, c.sub);
        // Gives the six slices of this pass back to the pool before the next deal.
        slicesManager.DisableAllSlices();
    }
}

TEST_F(PieceManagerTest, SelectionSwitchesAndLightsTheContainersThatTakeThePiece) {
    BuildBoard(3);
    // Container 0 now holds digit 0, so 01 clashes with it while 2 and 345 do not.
    FillContainer(0, "0");
    DealFirst();

    pieceManager.ClickedAPiece(0, true);  // "01" does not fit container 0
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 0);
    ASSERT_EQ(slicesPiece.Count(), 2u);
    EXPECT_EQ(slicesPiece[0].get(), SlotSlices(0)[0]);
    // A fill of 0 marks a container that takes the selected piece. A fill of 1 marks one that
    // refuses it, or the lack of a selection. So {1, 0, 0} reads as refused, fits, fits.
    EXPECT_EQ((std::vector<float>{RingFill(0), RingFill(1), RingFill(2)}), (std::vector<float>{1, 0, 0}));

    pieceManager.ClickedAPiece(2, true);  // "345" fits everywhere
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 2);
    EXPECT_EQ(slicesPiece.Count(), 3u);
    EXPECT_EQ(RingFill(0), 0.0f);
    // Long enough for both height moves to end: slot 0 down to 0.22 and slot 2 up to 0.5.
    Advance(0.35);
    for (Slice* s : SlotSlices(0)) {
        EXPECT_NEAR(s->transform().position().y, 0.22f, 1e-4) << "dropped back";
    }
    for (Slice* s : SlotSlices(2)) {
        EXPECT_NEAR(s->transform().position().y, 0.5f, 1e-4) << "risen";
    }

    pieceManager.ClickedAPiece(2, true);  // the selected slot again
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, -1);
    EXPECT_EQ(slicesPiece.Count(), 0u);
    EXPECT_EQ((std::vector<float>{RingFill(0), RingFill(1), RingFill(2)}), (std::vector<float>{1, 1, 1}));

    // A perk drops the selection without animation.
    pieceManager.ClickedAPiece(1, true);
    Advance(0.35);
    // The false turns the animation off. Time is not advanced before the height check, so a drop
    // spread over several frames would fail.
    pieceManager.ClickedAPiece(1, false);
    for (Slice* s : SlotSlices(1)) {
        EXPECT_NEAR(s->transform().position().y, 0.22f, 1e-4) << "at once";
    }

    // A slot that does not exist only drops the selection.
    pieceManager.ClickedAPiece(1, true);
    // Slot 1 is selected first, which shows that index 3 clears an existing selection and does not
    // merely fail to make one.
    pieceManager.ClickedAPiece(3, true);
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, -1);
    EXPECT_EQ(slicesPiece.Count(), 0u);
    EXPECT_EQ(RingFill(1), 1.0f);
    EXPECT_EQ(ErrorsContaining("SHOULD NOT HAPPEN"), 1u);
}

TEST_F(PieceManagerTest, PlacingScoresAtOnceAndShowsThePointsOnTheContainerOfTheMove) {
    BuildBoard(3);
    DealFirst();
    ClearRecords();
    pieceManager.ClickedAPiece(0, true);  // "01"
    SO_BoardManager::touchedContainer = containers[1];

    pieceManager.AddPieceToTouchedContainer();
    // Two slices give two points, before the move has taken any time.
    EXPECT_EQ(static_cast<int>(SO_ScoreManager::protectedScore), 2);
    EXPECT_EQ(containers[1]->Status(), "01");
    // Container 1 stands at x = 2 x 1 - 4 = -2 and the piece lands 0.1 above it. An undo later
    // starts its jump from this stored point.
    EXPECT_EQ(undoPiecePos.Value(), platform::Vector3(-2.0f, 0.1f, 0.0f));
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 0) << "the selection stays until the deal";

    // Another container touched meanwhile must not get the popup.
    SO_BoardManager::touchedContainer = containers[2];
    // The two checks bracket the move: silent at 0.25 s, next_piece by 0.35 s.
    Advance(0.25);
    EXPECT_TRUE(subCommands.empty());
    Advance(0.1);
    EXPECT_EQ(subCommands, Texts{"next_piece"});
    EXPECT_NE(std::find(fxLabels.begin(), fxLabels.end(), "placed"), fxLabels.end());
    StepFrames(2);
    ASSERT_NE(containers[1]->pointSingle.get(), nullptr);
    // The label hangs under a popup parent that starts inactive, so visibility is read from the
    // parent.
    EXPECT_TRUE(containers[1]->pointSingle->transform().parent()->gameObject().activeSelf());
    EXPECT_EQ(containers[1]->pointSingle->text(), "+2");
    EXPECT_FALSE(containers[2]->pointSingle->transform().parent()->gameObject().activeSelf());
    for (Slice* s : std::vector<Slice*>{slicesPiece[0].get(), slicesPiece[1].get()}) {
        EXPECT_NEAR(s->transform().position().x, -2.0f, 1e-4);
        EXPECT_NEAR(s->transform().position().y, 0.1f, 1e-4);
    }
}

TEST_F(PieceManagerTest, AWrongMoveAlertsAndKeepsThePieceSelected) {
    BuildBoard(3);
    FillContainer(0, "1");
    DealFirst();
    ClearRecords();
    pieceManager.ClickedAPiece(0, true);  // "01"
    SO_BoardManager::touchedContainer = containers[0];

    pieceManager.AlertWrongMove();
    EXPECT_EQ(fxLabels, Texts{"alert"});
    EXPECT_EQ(vibrationLabels, Texts{"alert"});
    // The way back is delayed: silent at 0.15 s, back_touch by 0.25 s. Selection and highlights
    // must outlast it, so the next touch can use the same piece.
    Advance(0.15);
    EXPECT_TRUE(subCommands.empty());
    Advance(0.1);
    EXPECT_EQ(subCommands, Texts{"back_touch"});
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 0);
    EXPECT_EQ(slicesPiece.Count(), 2u);
    EXPECT_EQ(RingFill(1), 0.0f) << "highlights stay on";
    EXPECT_EQ(containers[0]->Status(), "1");
}

TEST_F(PieceManagerTest, GroupRefillDealsOnlyAfterTheThirdPlacement) {
    BuildBoard(3);
    DealFirst();
    EnterGameplay({"start_game"});
    ClearRecords();

    // A used slot stays in the list as an empty id, so the others keep their indices. Nothing is
    // dealt yet, but check must still follow or the turn would stop in NEXT_PIECE.
    Place(0, 0);
    EXPECT_EQ(SlotIds(), (Texts{"", "2", "345"}));
    Advance(0.25);
    EXPECT_EQ(subCommands, Texts{"next_piece"});
    Advance(0.1);
    EXPECT_EQ(subCommands.back(), "check");
    Place(1, 1);
    EXPECT_EQ(SlotIds(), (Texts{"", "", "345"}));
    Advance(0.35);
    ClearRecords();

    Place(2, 2);
    // The third placement empties the last slot, so three entries are dealt together and the
    // cursor goes from 2 to 5.
    EXPECT_EQ(SlotIds(), (Texts{"4", "50", "1"}));
    EXPECT_EQ(pieceManager.indexOnList, 5);
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, -1);
    // Slot k falls k x 0.2 s after slot 0.
    StepFrames(10);  // 0.33 s
    EXPECT_NEAR(SlotSlices(0)[0]->transform().position().y, 0.0f, 1e-4);
    // Slot 2 starts at 2 x 0.2 = 0.4 s, so at 0.33 s it is still up while slot 0 has landed.
    EXPECT_GT(SlotSlices(2)[0]->transform().position().y, 1.0f);
    // "check" comes 1.2 x fallDuration after the deal.
    EXPECT_EQ(subCommands, Texts{"next_piece"});
    // One more frame crosses the delay, which thus lies between 0.33 and 0.37 s. The command goes
    // out before slot 2 begins to fall.
    StepFrames(1);  // 0.37 s
    EXPECT_EQ(subCommands, (Texts{"next_piece", "check"}));
}

TEST_F(PieceManagerTest, TheCursorWrapReshufflesTheDeckAndDealsItsNewFirstEntries) {
    BuildBoard(3);
    DealFirst();
    Texts before = deckList.list();
    pieceManager.indexOnList = 7;  // two entries left
    // Builds the moment after a third placement by hand: two slots are already empty and slot 2
    // has just been placed.
    consecutive.list() = {"", "", "0"};
    pieces[2].Clear();
    SO_PieceManager::IndexPiecePlaced = 2;

    pieceManager.CreateNextPiece();
    const Texts after = deckList.list();
    // The cursor names the entry dealt last, so from 7 the deal takes index 8, then shuffles and
    // goes on with the new indices 0 and 1. That leaves the cursor at 1.
    EXPECT_EQ(SlotIds(), (Texts{"12", after[0], after[1]})) << "the last entry, then the reshuffled deck";
    EXPECT_EQ(pieceManager.indexOnList, 1);
    EXPECT_TRUE(log().Contains("For next piece we need shuffled the deck!!!"));
    // The shuffled order is not fixed, so sorted copies are compared: the same ids must come back,
    // each as often as before.
    Texts sortedBefore = before, sortedAfter = after;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    EXPECT_EQ(sortedAfter, sortedBefore);
}

TEST_F(PieceManagerTest, PerfectLevelsDealPiecesMadeForDifferentContainers) {
    BuildBoard(3);
    FillContainer(0, "0123");
    FillContainer(1, "2345");
    // Level 3 is the last with pieces made to fit, level 4 the first dealt from the deck. Both
    // passes start with the cursor at 2, from where the deck gives 4, 50 and 1.
    for (int level : {3, 4}) {
        SCOPED_TRACE(level);
        CurrentLevel.SetValue(level);
        pieceManager.indexOnList = 2;
        consecutive.list() = {"", "", "x"};
        for (auto& slot : pieces) {
            slot.Clear();
        }
        SO_PieceManager::IndexPiecePlaced = 2;
        pieceManager.CreateNextPiece();
        const Texts ids = SlotIds();
        if (level == 4) {
            EXPECT_EQ(ids, (Texts{"4", "50", "1"}));
            continue;
        }
        // True if at least one dealt id uses nothing but the allowed digits, whichever slot it is
        // in. Container 0 holds 0123 and lacks 45, container 1 holds 2345 and lacks 01, so one
        // non-empty piece cannot satisfy both checks.
        const auto onlyFrom = [&](const std::string& allowed) {
            return std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
                return std::all_of(id.begin(), id.end(),
                                   [&](char d) { return allowed.find(d) != std::string::npos; });
            });
        };
        EXPECT_TRUE(onlyFrom("45")) << "one piece made for container 0";
        EXPECT_TRUE(onlyFrom("01")) << "one piece made for container 1";
        EXPECT_EQ(pieceManager.indexOnList, 2) << "the deck is not touched";
    }
}

TEST_F(PieceManagerTest, SingleRefillReplacesTheUsedSlotAtOnce) {
    numberOfNextPieces.SetValue(1);
    BuildBoard(3);
    DealFirst();
    EnterGameplay({"start_game"});
    ClearRecords();

    // Drops the messages of the first deal, so the cursor message checked below comes from this
    // refill.
    log().Clear();
    Place(1, 0);
    EXPECT_EQ(SlotIds(), (Texts{"01", "4", "345"}));
    EXPECT_EQ(SlotSlices(1).size(), 1u);
    EXPECT_EQ(pieceManager.indexOnList, 3);
    // A next piece from the deck reports each advance of the cursor, as the group deal does.
    EXPECT_TRUE(log().Contains("indexonList NEW element = 3"));
    Advance(0.25);
    EXPECT_EQ(subCommands, Texts{"next_piece"});
    Advance(0.1);
    EXPECT_EQ(subCommands, (Texts{"next_piece", "check"}));

    // Level 1 is a perfect level, so the next piece is made for a container and the cursor stays
    // at 3.
    CurrentLevel.SetValue(1);
    Place(0, 1);
    EXPECT_TRUE(FitsSomeContainer(SlotIds()[0]));
    EXPECT_EQ(pieceManager.indexOnList, 3);
}

// A situation in which the normal deal is impossible, with a fragment of the error it must log.
// The level picks the path: 5 deals from the deck, which is empty, and 1 makes pieces for
// containers, of which there are too few.
struct FallbackCase {
    const char* name;
    int containers;
    bool emptyDeck;
    int level;
    const char* error;
};

// Keeps the set-up and helpers of PieceManagerTest and adds the parameter; GetParam comes from the
// WithParamInterface base.
class DealingFallbackTest : public PieceManagerTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(DealingFallbackTest, DealsASinglePieceWithAnErrorAndGoesOn) {
    const FallbackCase& c = GetParam();
    BuildBoard(c.containers);
    if (c.emptyDeck) {
        deckList.Clear();
    }
    CurrentLevel.SetValue(c.level);

    pieceManager.CreateFirstPieces();
    // Three empty ids mean a finished group, so this step has to fill all three slots again.
    consecutive.list() = {"", "", ""};
    SO_PieceManager::IndexPiecePlaced = 0;
    pieceManager.CreateNextPiece();

    // At least one, since the first deal and the refill may both report the problem.
    EXPECT_GE(ErrorsContaining(c.error), 1u);
    ASSERT_EQ(SlotIds().size(), 3u);
    for (const std::string& id : SlotIds()) {
        EXPECT_FALSE(id.empty());
        if (c.emptyDeck) {
            EXPECT_EQ(id.size(), 1u) << id;
        }
        // Without containers FitsSomeContainer is false for every id, so the check is skipped.
        if (c.containers > 0) {
            EXPECT_TRUE(FitsSomeContainer(id)) << id;
        }
    }
    Advance(0.5);
    ASSERT_FALSE(subCommands.empty());
    EXPECT_EQ(subCommands.back(), "check") << "the machine goes on";
}

// The case name becomes part of the test name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Fallbacks, DealingFallbackTest,
    ::testing::Values(FallbackCase{"EmptyDeck", 3, true, 5, "the deck is empty"},
                      FallbackCase{"FewerContainersThanPieces", 1, false, 1, "fewer containers than pieces"},
                      FallbackCase{"NoContainerAtAll", 0, false, 1, "no container to make a piece for"}),
    [](const ::testing::TestParamInfo<FallbackCase>& p) { return std::string(p.param.name); });

TEST_F(PieceManagerTest, DeckSizesOutOfRangeGoBackToTheirDefaultsDealingCountsStayAsSet) {
    // Equal numbers mean that the setting is kept. A deck capacity of 0 goes back to 9 and a pie
    // capacity of 0 or 11 to 6, while the dealing counts stay even when negative.
    struct Case {
        platform::IntVariable* variable;
        int value, expected;
    };
    const std::vector<Case> cases = {
        {&numberOfNextPieces, 0, 0},
        {&numberOfNextPieces, -2, -2},
        {&numberOfNextPieces, 4, 4},
        {&numberOfNextPieces, 1, 1},
        {&numberOfPerfectLevels, -1, -1},
        {&numberOfPerfectLevels, 0, 0},
        {&DeckCapacity, 0, 9},
        {&DeckCapacity, 60, 60},
        {&capacityPie, 0, 6},
        {&capacityPie, 11, 6},
        {&capacityPie, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable->id() + " = " + std::to_string(c.value));
        log().Clear();
        c.variable->SetValue(c.value);
        // Loading is what checks the settings, so the value has to be set before it.
        pieceManager.LoadParticles(sceneOwner->ref());
        EXPECT_EQ(c.variable->Value(), c.expected);
        EXPECT_EQ(log().Count(platform::LogSeverity::Error), c.value == c.expected ? 0u : 1u);
        // Restores the initial value, so a bad setting does not add its error to the next case.
        c.variable->ResetToInitialValue();
    }
    // A count that turns bad after the load (remote configuration) still deals one piece.
    BuildBoard(2);
    DealFirst();
    // No load follows this change, so the deal itself must cope with 0. At level 1 the piece is
    // made to fit; the count of 0 is logged and one piece is still drawn for slot 2.
    numberOfNextPieces.SetValue(0);
    CurrentLevel.SetValue(1);
    SO_PieceManager::IndexPiecePlaced = 2;
    pieceManager.CreateNextPiece();
    EXPECT_EQ(SlotIds().size(), 3u);
    EXPECT_FALSE(SlotIds()[2].empty());
    EXPECT_EQ(ErrorsContaining("numberOfNextPieces is 0"), 1u);
}

TEST_F(PieceManagerTest, AnyCountButThreeRefillsTheUsedSlotAtOnceAndPerfectLevelsMayBeNone) {
    // Two separate questions: how many pieces are asked for and where they come from. None of the
    // counts is 3, so just the used slot is refilled. With 3 perfect levels, level 1 is made to
    // fit and level 5 comes from the deck; with 0 or -1 perfect levels, even level 1 uses the
    // deck.
    struct Case {
        int count, perfectLevels, level;
        bool madeToFit;  // else from the deck
    };
    const std::vector<Case> cases = {
        {0, 3, 5, false},
        {-2, 3, 5, false},
        {4, 3, 5, false},
        {0, 3, 1, true},
        // More pieces than containers to make them for.
        {5, 3, 1, true},
        {1, -1, 1, false},
        {1, 0, 1, false},
        {4, -1, 1, false},
    };
    BuildBoard(3);
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + ", perfect levels " +
                     std::to_string(c.perfectLevels) + ", level " + std::to_string(c.level));
        // The board is built once, so each pass empties the containers and returns the slices.
        // Otherwise earlier placements would change which pieces fit.
        board.ResetContainers();
        slicesManager.DisableAllSlices();
        gameMachine.Reset();
        gameplayMachine.Reset();
        numberOfNextPieces.SetValue(c.count);
        numberOfPerfectLevels.SetValue(c.perfectLevels);
        CurrentLevel.SetValue(c.level);
        pieceManager.LoadParticles(sceneOwner->ref());
        DealFirst();
        EnterGameplay({"start_game"});
        ClearRecords();
        // Drops what the load and the first deal logged, so the message and error checks below
        // concern the refill.
        log().Clear();

        Place(1, 0);
        const Texts ids = SlotIds();
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(ids[0], "01");
        EXPECT_EQ(ids[2], "345");
        EXPECT_EQ(SlotSlices(1).size(), ids[1].size());
        // The id alone cannot prove its source, since a deck entry may fit as well, so the message
        // decides.
        EXPECT_EQ(log().Contains("Generate a single placeables piece!!!"), c.madeToFit);
        if (c.madeToFit) {
            EXPECT_TRUE(FitsSomeContainer(ids[1])) << ids[1];
        } else {
            EXPECT_EQ(ids[1], "4") << "the deck's next entry";
        }
        Advance(0.35);
        EXPECT_EQ(subCommands, (Texts{"next_piece", "check"}));
        // Only a count below one is reported, as the draw for a fitting piece takes one anyway.
        EXPECT_EQ(log().Count(platform::LogSeverity::Error), c.madeToFit && c.count < 1 ? 1u : 0u);
    }
}

TEST_F(PieceManagerTest, AValidTouchWithoutAContainerGoesBackToWaitingAStepLater) {
    // The container can be missing in two ways, null or destroyed after the touch. Both must lead
    // back to waiting without a placement.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "container destroyed" : "no container");
        BuildBoard(1);
        DealFirst();
        pieceManager.ClickedAPiece(0, true);
        ClearRecords();
        log().Clear();
        if (destroyed) {
            // BuildBoard appends, so back() is the container of this pass.
            SO_BoardManager::touchedContainer = containers.back();
            platform::GameObject::Destroy(containers.back()->gameObject());
        } else {
            SO_BoardManager::touchedContainer = nullptr;
        }
        StepFrames(1);

        pieceManager.AddPieceToTouchedContainer();
        EXPECT_EQ(ErrorsContaining("a valid touch without a touched container"), 1u);
        // The two steps bracket the delay: silent after 15 ms, back_touch by 25 ms.
        StepFrames(1, 0.015);
        EXPECT_TRUE(subCommands.empty());
        StepFrames(1, 0.01);
        EXPECT_EQ(subCommands, Texts{"back_touch"});
        Advance(0.5);
        EXPECT_EQ(subCommands, Texts{"back_touch"}) << "nothing was placed";
        EXPECT_TRUE(fxLabels.empty());
        EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, 0);
        EXPECT_EQ(slicesPiece.Count(), 2u);
        // The failed touch keeps the selection, so it is dropped before the next pass.
        pieceManager.ClickedAPiece(0, false);
    }
}

TEST_F(PieceManagerTest, PendingCallsDieWithTheSceneObjectTheManagersWereLoadedWith) {
    BuildBoard(3);
    FillContainer(1, "012345");
    DealFirst();
    EnterGameplay({"start_game"});
    // A placement, a deal and a burst of the board, each waiting.
    pieceManager.ClickedAPiece(0, true);
    SO_BoardManager::touchedContainer = containers[0];
    pieceManager.AddPieceToTouchedContainer();
    // Names the placed slot by hand, so the refill arms its own delayed command while the move is
    // still pending.
    SO_PieceManager::IndexPiecePlaced = 2;
    pieceManager.CreateNextPiece();
    ASSERT_TRUE(board.IsThereAFullContainer());
    board.FreeSpaceOnCompletedPie();
    ClearRecords();

    platform::GameObject::Destroy(*sceneOwner);
    // Far longer than the 0.35 s or so that a move or a refill takes, so silence means the calls
    // are gone and not merely late.
    Advance(2.0);
    EXPECT_TRUE(subCommands.empty());
    EXPECT_TRUE(fsmCommands.empty());
    EXPECT_TRUE(fxLabels.empty());

    // Until the next load binds them again, nothing is armed for the scene that is gone.
    pieceManager.AlertWrongMove();
    Advance(0.5);
    EXPECT_TRUE(subCommands.empty());
    // sceneOwner pointed to the destroyed object, so it is replaced before its reference is handed
    // to the load. The single back_touch at the end also shows that the alert made in between is
    // not sent late.
    sceneOwner = &platform::GameObject::Create("NextScene");
    pieceManager.LoadParticles(sceneOwner->ref());
    pieceManager.AlertWrongMove();
    Advance(0.5);
    EXPECT_EQ(subCommands, Texts{"back_touch"});
}

TEST_F(PieceManagerTest, SlotIndicesOutsideTheSlotsAreRefused) {
    BuildBoard(3);
    DealFirst();
    EnterGameplay({"start_game"});
    ClearRecords();
    log().Clear();

    // An index outside 0 to 2 gets the same answer as a used slot, true, and is logged as well.
    EXPECT_TRUE(pieceManager.IsPieceAlreadyPlaced(-1));
    EXPECT_TRUE(pieceManager.IsPieceAlreadyPlaced(3));
    EXPECT_FALSE(pieceManager.IsPieceAlreadyPlaced(1));
    EXPECT_EQ(ErrorsContaining("SHOULD NOT HAPPEN"), 2u);

    // The next-piece step without a placed slot leaves the slots alone but still moves on.
    SO_PieceManager::IndexPiecePlaced = -1;
    numberOfNextPieces.SetValue(1);
    pieceManager.CreateNextPiece();
    EXPECT_EQ(SlotIds(), (Texts{"01", "2", "345"}));
    Advance(0.35);
    EXPECT_EQ(subCommands, Texts{"check"});

    // Slot 3 does not exist, and a snapshot of one id has no entry 2. Both undos are refused as a
    // whole, so the cursor stays at 2 and does not go to 0.
    pieceManager.Undo({"1", "2", "3"}, 3, 0);
    pieceManager.Undo({"1"}, 2, 0);
    EXPECT_EQ(SlotIds(), (Texts{"01", "2", "345"}));
    EXPECT_EQ(pieceManager.indexOnList, 2);
    // Two lookups, the refill without a slot and two undos add up to five.
    EXPECT_EQ(ErrorsContaining("SHOULD NOT HAPPEN"), 5u);

    // The empty id is what marks a slot as used, even though its slices are still listed.
    consecutive.list()[1].clear();
    EXPECT_TRUE(pieceManager.IsPieceAlreadyPlaced(1));
    EXPECT_TRUE(log().Contains("CLICKED A SLOT OF A PLACED PIECE!!!"));
}

// Counts the completion callbacks. Trash takes a raw pointer and calls it about 0.5 s later, so
// the recorder must live until then.
struct TrashRecorder : TrashCompletion {
    int completed = 0;
    void TrashCompleted() override { ++completed; }
};

TEST_F(PieceManagerTest, TrashSpinsTheOldPiecesOutAndNewOnesInSlotBySlot) {
    BuildBoard(3);
    DealFirst();
    EnterGameplay({"start_game"});
    // Leaves slot 2 alone filled, with 345, so one old piece spins out while three new ones come
    // in.
    Place(0, 0);
    Place(1, 1);
    const std::vector<Slice*> old = SlotSlices(2);
    ASSERT_EQ(old.size(), 3u);
    TrashRecorder trash;
    const int cursor = pieceManager.indexOnList;

    pieceManager.Trash(&trash);
    const auto scaleOf = [&](int k) {
        // An empty slot gives -1, so it cannot be mistaken for a new piece still at scale 0.
        return SlotSlices(k).empty() ? -1.0f : SlotSlices(k)[0]->transform().localScale().x;
    };
    StepFrames(5);  // 0.17 s: the only piece left has not started to spin out
    EXPECT_NEAR(old[0]->transform().localScale().x, 0.7f, 1e-4);
    // The callback is bracketed between 14 and 16 frames, 0.47 and 0.53 s.
    StepFrames(9);  // 0.47 s
    EXPECT_EQ(trash.completed, 0);
    StepFrames(2);  // 0.53 s
    EXPECT_EQ(trash.completed, 1);
    const Texts ids = SlotIds();
    EXPECT_EQ((std::vector<size_t>{ids[0].size(), ids[1].size(), ids[2].size()}),
              (std::vector<size_t>{3, 2, 1}));
    for (const std::string& id : ids) {
        EXPECT_TRUE(FitsSomeContainer(id)) << id;
    }
    StepFrames(2);  // 0.6 s
    EXPECT_GT(scaleOf(0), 0.0f);
    EXPECT_EQ(scaleOf(1), 0.0f);
    StepFrames(6);  // 0.8 s
    // Taken from the pool before the old slices were switched off, so none of these is reused.
    EXPECT_TRUE(std::none_of(old.begin(), old.end(), [](Slice* s) { return s->gameObject().activeSelf(); }));
    EXPECT_GT(scaleOf(1), 0.0f);
    EXPECT_EQ(scaleOf(2), 0.0f);
    StepFrames(20);  // 1.47 s: the last one appeared from 0.9 s to 1.4 s
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(scaleOf(k), 0.7f, 1e-4);
    }
    // The new pieces are made for the containers, so the perk uses up no deck entries.
    EXPECT_EQ(pieceManager.indexOnList, cursor);
    EXPECT_EQ(SO_PieceManager::IndexPiecePlaced, -1);
}

TEST_F(PieceManagerTest, UndoGivesOneSlotItsPieceBackAndTheCursorItsPlace) {
    BuildBoard(3);
    DealFirst();
    EnterGameplay({"start_game"});
    Place(0, 0);
    Place(1, 1);
    pieceManager.ClickedAPiece(2, true);
    // Taken after the selection and before the placement: ids {"", "", "345"}, cursor 2, slot 2.
    // After the refill the ids would be new and the cursor at 5.
    const Texts snapshot = pieceManager.CurrentPieces();
    const int cursor = pieceManager.IndexOnDeck();
    const int slot = pieceManager.UndoIndexPiecePlaced();
    SO_BoardManager::touchedContainer = containers[2];
    pieceManager.AddPieceToTouchedContainer();
    Advance(0.35);
    pieceManager.CreateNextPiece();
    ASSERT_EQ(SlotIds(), (Texts{"4", "50", "1"}));

    pieceManager.Undo(snapshot, slot, cursor);
    // Slot 2 alone gets its old id back. Slots 0 and 1 keep the new 4 and 50, although the
    // snapshot has them empty.
    EXPECT_EQ(SlotIds(), (Texts{"4", "50", "345"}));
    EXPECT_EQ(pieceManager.indexOnList, 2);
    ASSERT_EQ(SlotSlices(2).size(), 3u);
    EXPECT_EQ((std::vector<int>{SlotSlices(2)[0]->id, SlotSlices(2)[1]->id, SlotSlices(2)[2]->id}),
              (std::vector<int>{3, 4, 5}));
    // Container 2 stands at x = 2 x 2 - 4 = 0. The slices start at the stored point 0.1 above it
    // and travel to the slot from there.
    EXPECT_NEAR(SlotSlices(2)[0]->transform().position().x, 0.0f, 1e-4) << "jumping from the container";
    EXPECT_NEAR(SlotSlices(2)[0]->transform().position().y, 0.1f, 1e-4);
    Advance(0.55);
    for (Slice* s : SlotSlices(2)) {
        EXPECT_EQ(s->transform().position(), positions[2]);
        EXPECT_NEAR(s->transform().localScale().x, 0.7f, 1e-4);
    }
    EXPECT_EQ(SlotSlices(0).size(), 1u);
}

TEST_F(PieceManagerTest, UndoSlicesForAContainer) {
    BuildBoard(1);
    Slice* slice = pieceManager.CreateUndoPieceInContainer("4", platform::Vector3(1.0f, 0.1f, 2.0f));
    ASSERT_NE(slice, nullptr);
    EXPECT_TRUE(slice->gameObject().activeSelf());
    EXPECT_EQ(slice->id, 4);
    EXPECT_EQ(slice->transform().position(), platform::Vector3(1.0f, 0.1f, 2.0f));
    // Full scale suits a container; slices resting in a slot have 0.7.
    EXPECT_EQ(slice->transform().localScale(), platform::Vector3::one());
    // The id must be one digit here, so a letter and a two-digit piece id both give null and one
    // error each.
    EXPECT_EQ(pieceManager.CreateUndoPieceInContainer("x", {}), nullptr);
    EXPECT_EQ(pieceManager.CreateUndoPieceInContainer("12", {}), nullptr);
    EXPECT_EQ(ErrorsContaining("is not a slot id"), 2u);
}

}  // namespace
}  // namespace game::test
