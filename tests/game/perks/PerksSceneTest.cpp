#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "content/AssetDatabase.h"
#include "game/perks/PersistentTimer.h"
#include "game/pieces/SO_PieceManager.h"
#include "game/score/SO_ScoreManager.h"
#include "platform/input/Input.h"
#include "platform/render/TextLabel.h"
#include "platform/sdk/EventLog.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/game/level/LevelFixture.h"

namespace game::test {
namespace {

// The perk row's button centres, screen pixels (origin bottom left).
constexpr platform::Vector2 kUndo{170.0f, 224.0f};
constexpr platform::Vector2 kTrash{270.0f, 224.0f};
constexpr platform::Vector2 kHammer{370.0f, 224.0f};

class PerksScene : public LevelFixture {
protected:
    content::PerksAssets& perks() { return assets().meta.perks; }
    // One short frame handles the queued tap, so the immediate effects of a press can be checked
    // before an answer or a wait has run its course.
    void Press(platform::Vector2 at) {
        platform::Input::QueueTap(at, platform::PointerSource::Touch);
        StepFrames(1, 0.005);
    }
    int Coupons() { return assets().meta.dataManager.coupons.get(); }
    // Goes through the channel instead of writing the number, so listeners react as well, such as
    // the perks that refill their uses.
    void GrantCoupons(int amount) { assets().meta.OnCouponAdded.Raise(amount); }
    // One move into an empty container, so the undo holds a snapshot and the board is not empty.
    void PlayAMove() {
        ASSERT_TRUE(PlayAnyFittingMove());
        ASSERT_EQ(State(), "WAIT_TOUCH");
    }
    // Takes the list size noted before an action and returns the names added since, or an empty
    // list if nothing was.
    std::vector<std::string> CommandsSince(size_t from) const {
        std::vector<std::string> out;
        for (size_t i = from; i < commands.size(); ++i) {
            out.push_back(commands[i].what);
        }
        return out;
    }
};

// ---- availability ----------------------------------------------------------------------------

struct AvailabilityCase {
    const char* name;
    // Changes the state after a move, when all three perks are usable, so a false expectation
    // comes from this change alone.
    std::function<void(content::AssetDatabase&)> pose;
    bool undo, trash, hammer;
    friend void PrintTo(const AvailabilityCase& c, std::ostream* os) { *os << c.name; }
};

class Availability : public PerksScene, public ::testing::WithParamInterface<AvailabilityCase> {};

TEST_P(Availability, EachPerkIsUsableOnlyWhenAllItsConditionsHold) {
    PlayAMove();
    const AvailabilityCase& c = GetParam();
    c.pose(assets());
    EXPECT_EQ(perks().undoManager.CanUse(), c.undo) << "undo";
    EXPECT_EQ(perks().trashManager.CanUse(), c.trash) << "trash";
    EXPECT_EQ(perks().hammerManager.CanUse(), c.hammer) << "hammer";
}

// A pending tutorial locks its own perk and the undo but not the other perk. Emptying the board
// blocks the trash and the hammer and leaves the undo usable, since its snapshot remains.
INSTANTIATE_TEST_SUITE_P(
    Conditions, Availability,
    ::testing::Values(
        AvailabilityCase{"AfterAMove", [](content::AssetDatabase&) {}, true, true, true},
        AvailabilityCase{"CoolDownRunning",
                         [](content::AssetDatabase& db) {
                             // The three managers have different types, so the list names their
                             // common base; the compiler could not deduce one from the addresses.
                             for (auto* p : std::initializer_list<PerkManager*>{
                                      &db.meta.perks.undoManager, &db.meta.perks.trashManager,
                                      &db.meta.perks.hammerManager}) {
                                 p->timer->StartTimer();
                             }
                         },
                         false, false, false},
        AvailabilityCase{
            "HammerTutorialPending",
            [](content::AssetDatabase& db) { db.meta.perks.tutorialManager.showHammerTutorial = true; },
            false, true, false},
        AvailabilityCase{
            "TrashTutorialPending",
            [](content::AssetDatabase& db) { db.meta.perks.tutorialManager.showTrashTutorial = true; }, false,
            false, true},
        AvailabilityCase{"NotWaitingForATouch",
                         [](content::AssetDatabase& db) { db.game.SUBFSM_dispatch.Raise("settingMenu"); },
                         false, false, false},
        AvailabilityCase{"InputOff", [](content::AssetDatabase& db) { db.game.InputOn.SetValue(false); },
                         false, false, false},
        AvailabilityCase{"InputOffInTheTrashTutorial",
                         [](content::AssetDatabase& db) {
                             db.game.InputOn.SetValue(false);
                             // With the input off, step 6 lets the trash through and nothing else.
                             db.meta.perks.tutorialManager.tutorialStep = 6;
                         },
                         false, true, false},
        AvailabilityCase{"InputOffInTheHammerTutorial",
                         [](content::AssetDatabase& db) {
                             db.game.InputOn.SetValue(false);
                             // The counterpart for step 5: only the hammer is let through.
                             db.meta.perks.tutorialManager.tutorialStep = 5;
                         },
                         false, false, true},
        AvailabilityCase{"FirstLevelTutorialStep",
                         [](content::AssetDatabase& db) { db.meta.perks.tutorialManager.tutorialStep = 2; },
                         false, false, false},
        AvailabilityCase{"EmptyBoard",
                         [](content::AssetDatabase& db) { db.game.boardManager.ResetContainers(); }, true,
                         false, false},
        AvailabilityCase{"NoSnapshot", [](content::AssetDatabase& db) { db.meta.perks.undoManager.Reset(); },
                         false, true, true},
        AvailabilityCase{"NoVideoUsesLeft",
                         [](content::AssetDatabase& db) {
                             // Zero uses block a perk even though its free use has not been taken
                             // and no cool-down is running.
                             db.meta.perks.undoManager.rvCount = 0;
                             db.meta.perks.trashManager.rvCount = 0;
                             db.meta.perks.hammerManager.rvCount = 0;
                         },
                         false, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- the lock badge --------------------------------------------------------------------------

struct LockCase {
    const char* name;
    std::function<void(content::AssetDatabase&)> pose;
    bool undo, trash, hammer;
    friend void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }
};

class LockBadge : public PerksScene, public ::testing::WithParamInterface<LockCase> {
protected:
    static bool Locked(const PerkManager& perk) {
        const platform::Transform* badge = perk.buttonRV->transform().Find("LockBadge");
        return badge != nullptr && badge->gameObject().activeInHierarchy();
    }
};

TEST_P(LockBadge, APerkShowsItsLockWhileItWaitsForATutorialThatHasNotBegunAndNotOnItsCoolDown) {
    PlayAMove();
    const LockCase& c = GetParam();
    c.pose(assets());
    StepFrames(1);
    EXPECT_EQ(Locked(perks().undoManager), c.undo) << "undo";
    EXPECT_EQ(Locked(perks().trashManager), c.trash) << "trash";
    EXPECT_EQ(Locked(perks().hammerManager), c.hammer) << "hammer";
}

INSTANTIATE_TEST_SUITE_P(
    Tutorials, LockBadge,
    ::testing::Values(
        LockCase{"NonePending", [](content::AssetDatabase&) {}, false, false, false},
        LockCase{"HammerTutorialPending",
                 [](content::AssetDatabase& db) { db.meta.perks.tutorialManager.showHammerTutorial = true; },
                 true, false, true},
        LockCase{"TrashTutorialPending",
                 [](content::AssetDatabase& db) { db.meta.perks.tutorialManager.showTrashTutorial = true; },
                 true, true, false},
        LockCase{"HammerTutorialBegun",
                 [](content::AssetDatabase& db) {
                     db.meta.perks.tutorialManager.showHammerTutorial = true;
                     db.meta.perks.tutorialManager.tutorialStep = 5;
                 },
                 true, false, false},
        LockCase{"PendingButCoolingDown",
                 [](content::AssetDatabase& db) {
                     db.meta.perks.tutorialManager.showHammerTutorial = true;
                     db.meta.perks.hammerManager.timer->StartTimer();
                 },
                 true, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PerksScene, AtTheStartOfALevelOnlyTheBoardDependentPerksWaitForAMove) {
    // A fresh board: no snapshot for the undo, nothing in a container to trash for or smash.
    EXPECT_FALSE(perks().undoManager.CanUse());
    // The button has to mirror CanUse without the test asking for an update, both before the move
    // and after it.
    EXPECT_FALSE(perks().undoManager.buttonRV->interactable());
    PlayAMove();
    EXPECT_TRUE(perks().undoManager.buttonRV->interactable());
    EXPECT_TRUE(perks().trashManager.buttonRV->interactable());
    EXPECT_EQ(perks().undoManager.textCountRV->text(), "3/3");
}

// ---- the cost of a use -----------------------------------------------------------------------

TEST_F(PerksScene, TheFirstUseIsFreeEvenWithCouponsThenEachUseSpendsOneCoupon) {
    PlayAMove();
    // Granted before the first use, so the free use has to come before the coupons: the count goes
    // 10, 10, 9.
    GrantCoupons(10);
    ASSERT_EQ(Coupons(), 10);
    Press(kTrash);
    EXPECT_TRUE(perks().trashManager.UsedFree());
    EXPECT_TRUE(platform::SecurePrefs::GetBool("usedFreeTrash"));
    EXPECT_EQ(Coupons(), 10);
    // Neither a free use nor a coupon use touches the video uses, so this stays at 3 through both
    // presses.
    EXPECT_EQ(perks().trashManager.rvCount, 3);
    // The second press counts only in this state; while the first use is still running it would be
    // refused.
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH"));

    Press(kTrash);
    EXPECT_EQ(Coupons(), 9);
    EXPECT_EQ(perks().trashManager.rvCount, 3);
    // The default is 3, so this holds both when 3 was stored and when the key was not written.
    EXPECT_EQ(platform::SecurePrefs::GetInt("rvUsedCountTrash", 3), 3);
}

// Marks the free uses as spent and grants no coupons, so a press has to ask for a video.
class SpentFreeUses : public PerksScene {
protected:
    void Configure(content::GameAssets&) override {
        for (const char* key : {"usedFreeUndo", "usedFreeTrash", "usedFreeHammer"}) {
            platform::SecurePrefs::SetBool(key, true);
        }
    }
};

TEST_F(SpentFreeUses, AVideoRewardCostsOneVideoUseAndTheLastStartsTheCoolDown) {
    PlayAMove();
    // One use is left in storage, and Reset takes it over into the manager, so a single video
    // leads from 1 to 0.
    platform::SecurePrefs::SetInt("rvUsedCountTrash", 1);
    perks().trashManager.Reset();
    const size_t before = commands.size();
    Press(kTrash);
    EXPECT_TRUE(perks().trashManager.VideoRequested());
    EXPECT_FALSE(db().InputOn.Value()) << "the input waits for the answer";
    // No command yet: the use starts with the reward, not with the press.
    EXPECT_TRUE(CommandsSince(before).empty());
    // No answer was queued, and the request is then answered with a reward.
    ASSERT_TRUE(StepUntil([&] { return !perks().trashManager.VideoRequested(); }, 0.1));
    EXPECT_EQ(CommandsSince(before), std::vector<std::string>{"trash"});
    EXPECT_EQ(perks().trashManager.rvCount, 0);
    // The default is 3, so reading 0 proves that the spent counter was stored.
    EXPECT_EQ(platform::SecurePrefs::GetInt("rvUsedCountTrash", 3), 0);
    EXPECT_TRUE(perks().trashManager.timer->timerIsActive);
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH"));
    EXPECT_FALSE(perks().trashManager.buttonRV->interactable()) << "cooling down";
    const auto events = platform::sdk::EventLog::Events("ads-stand-in");
    ASSERT_EQ(events.size(), 2u);

    // Coupons bought during the cool-down refill the uses and end it.
    GrantCoupons(10);
    // The grant acts on a perk that is already cooling down: the timer stops, the count goes from
    // 0 back to 3, and the button follows.
    EXPECT_FALSE(perks().trashManager.timer->timerIsActive);
    EXPECT_EQ(perks().trashManager.rvCount, 3);
    EXPECT_TRUE(perks().trashManager.buttonRV->interactable());
}

TEST_F(SpentFreeUses, ASkippedOrUnavailableVideoOnlyGivesTheInputBack) {
    PlayAMove();
    // Both answers run in one scene, so the second press also shows that the first answer left the
    // perk usable.
    for (auto answer :
         {platform::test::AdsStandIn::Answer::Skip, platform::test::AdsStandIn::Answer::NotAvailable}) {
        SCOPED_TRACE(std::string(platform::test::AdsStandIn::ToText(answer)));
        standIn.QueueAnswer(answer);
        const size_t before = commands.size();
        Press(kHammer);
        EXPECT_FALSE(db().InputOn.Value());
        ASSERT_TRUE(StepUntil([&] { return !perks().hammerManager.VideoRequested(); }, 0.1));
        EXPECT_TRUE(db().InputOn.Value());
        // The state machine hears nothing of the attempt, so there is no state to come back from.
        EXPECT_TRUE(CommandsSince(before).empty());
        EXPECT_EQ(perks().hammerManager.rvCount, 3);
        EXPECT_EQ(State(), "WAIT_TOUCH");
    }
}

// A reward counts only while this perk has a request open and the placement name matches.
// Otherwise the uses stay at 3.
TEST_F(SpentFreeUses, OnlyTheFirstAnswerToThisPerksOwnRequestPays) {
    PlayAMove();
    // No request outstanding: a stray reward books nothing.
    perks().OnReward.Raise("undo");
    EXPECT_EQ(perks().undoManager.rvCount, 3);
    // An answer for another placement is not this perk's.
    standIn.QueueAnswer(platform::test::AdsStandIn::Answer::Skip);
    // The undo is now waiting. A reward named "trash" arrives at a perk that has not asked for one
    // and must not be charged.
    Press(kUndo);
    perks().OnReward.Raise("trash");
    EXPECT_EQ(perks().trashManager.rvCount, 3);
    // The skip closes the request, which turns the reward raised below into a late second answer.
    ASSERT_TRUE(StepUntil([&] { return !perks().undoManager.VideoRequested(); }, 0.1));
    // A second answer to the same request is ignored.
    perks().OnReward.Raise("undo");
    EXPECT_EQ(perks().undoManager.rvCount, 3);
    EXPECT_TRUE(perks().undoManager.CanUse());
}

// The conditions are checked again when the reward arrives, not only at the press, because the
// board can change in between.
TEST_F(SpentFreeUses, ARewardThatNoLongerFitsGivesTheInputBackAndBooksNothing) {
    PlayAMove();
    Press(kTrash);
    ASSERT_TRUE(perks().trashManager.VideoRequested());
    // The board empties before the answer comes: there is nothing left to trash for.
    db().boardManager.ResetContainers();
    // Noted after the board was emptied, so only what the answer causes is counted.
    const size_t before = commands.size();
    ASSERT_TRUE(StepUntil([&] { return !perks().trashManager.VideoRequested(); }, 0.1));
    EXPECT_TRUE(db().InputOn.Value());
    EXPECT_EQ(perks().trashManager.rvCount, 3);
    EXPECT_TRUE(CommandsSince(before).empty());
}

TEST_F(PerksScene, ARefusedPressLogsAndChangesNothing) {
    PlayAMove();
    db().InputOn.SetValue(false);
    // Calls the handler directly, so the refusal comes from the manager's own check and not from a
    // disabled button.
    perks().hammerManager.ButtonClicked();
    EXPECT_TRUE(log().Contains(platform::LogSeverity::Message, "Hammer Manager : Can't Use!"));
    EXPECT_FALSE(perks().hammerManager.UsedFree());
    EXPECT_EQ(State(), "WAIT_TOUCH");
}

// ---- stored counters -------------------------------------------------------------------------

class StoredCounters : public PerksScene {
protected:
    void Configure(content::GameAssets&) override {
        platform::SecurePrefs::SetInt("rvUsedCountUndo", 7);
        platform::SecurePrefs::SetInt("rvUsedCountTrash", 0);
        platform::SecurePrefs::SetInt("rvUsedCountHammer", 2);
    }
};

TEST_F(StoredCounters, LoadCapsTheCounterResetDoesNotAndTimerOverRefillsOnlyASpentOne) {
    EXPECT_EQ(perks().undoManager.rvCount, 3);
    // The capped number is also written back, so storage and manager agree after loading.
    EXPECT_EQ(platform::SecurePrefs::GetInt("rvUsedCountUndo"), 3);
    platform::SecurePrefs::SetInt("rvUsedCountUndo", 7);
    perks().undoManager.Reset();
    // Reset takes the stored number as it is; the cap belongs to loading.
    EXPECT_EQ(perks().undoManager.rvCount, 7);

    // Spent with no cool-down on record: the load starts one instead of locking the perk.
    EXPECT_TRUE(perks().trashManager.timer->timerIsActive);
    // Called directly instead of waiting for the cool-down: a count of 0 is refilled to 3.
    perks().trashManager.TimerOver();
    EXPECT_EQ(perks().trashManager.rvCount, 3);

    // Two uses are left, so the end of a timer has nothing to refill and the count stays at 2.
    perks().hammerManager.TimerOver();
    EXPECT_EQ(perks().hammerManager.rvCount, 2);
}

// ---- what a use does -------------------------------------------------------------------------

TEST_F(PerksScene, UndoAfterABurstRestoresBoardPiecesDeckScoreAndBar) {
    // Fills exactly the slots that the first piece leaves free. If that piece were "03", the
    // container would get "1245", and placing the piece would complete and burst it.
    const std::string status = SlotsExcept(SlotId(0));
    SetStatus(0, status);
    // All the values to restore are read after the container was prepared and before the piece is
    // placed, the same moment the undo has to return to.
    std::vector<std::string> board = db().boardManager.CurrentBoardStatus();
    const std::vector<std::string> pieces = db().pieceManager.CurrentPieces();
    const int cursor = db().pieceManager.IndexOnDeck();
    const int score = Score();
    const float bar = db().progressBarManager.filler->fillAmount();
    Place(0, 0);
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH"));
    // The score must have risen, otherwise the later comparison with the old score would show
    // nothing.
    ASSERT_GT(Score(), score);
    ASSERT_EQ(Container(0).Status(), "") << "burst";

    const size_t before = commands.size();
    const double pressed = Now();
    Press(kUndo);
    EXPECT_EQ(CommandsSince(before), std::vector<std::string>{"undo"});
    // Board, deck position and score are back in the frame of the press, while the pieces are
    // compared only after the game has returned to waiting.
    EXPECT_EQ(db().boardManager.CurrentBoardStatus(), board);
    EXPECT_EQ(db().pieceManager.IndexOnDeck(), cursor);
    EXPECT_EQ(Score(), score);
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH", 1.0));
    EXPECT_NEAR(TimeOf(commands, "back") - pressed, 0.5, 0.02);
    EXPECT_EQ(db().pieceManager.CurrentPieces(), pieces);
    // The bar is given another second to arrive at its old fill before it is compared.
    Advance(1.0);
    EXPECT_FLOAT_EQ(db().progressBarManager.filler->fillAmount(), bar);
    EXPECT_FALSE(perks().undoManager.CanUse()) << "one step deep";
    EXPECT_FALSE(perks().undoManager.buttonRV->interactable());
}

TEST_F(PerksScene, TrashDeselectsTheSelectedPieceBeforeTheSwapAndGoesBackHalfASecondLater) {
    PlayAMove();
    // The move may have used up the piece in slot 0, which then has an empty id, so slot 1 is
    // selected instead.
    TapSlot(SlotId(0).empty() ? 1 : 0);
    ASSERT_NE(SO_PieceManager::IndexPiecePlaced, -1);
    // -2 is neither the -1 of no selection nor a piece index, so an untouched value could not
    // pass.
    int selectedAtSwap = -2;
    perks().OnButtonClickTrash.Raise();  // the same as the button's click
    // Read before a frame is stepped, so the deselection must have happened within the click
    // itself.
    selectedAtSwap = SO_PieceManager::IndexPiecePlaced;
    EXPECT_EQ(selectedAtSwap, -1);
    const double pressed = Now();
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH", 1.0));
    EXPECT_NEAR(TimeOf(commands, "back") - pressed, 0.5, 0.02);
    EXPECT_TRUE(db().InputOn.Value());
}

TEST_F(PerksScene, TheHammerEmptiesTheTouchedContainerStepByStepWithoutScoring) {
    PlayAMove();
    // The loop does not stop at the first hit, so the last filled container is taken; after one
    // move any filled one will do.
    int target = -1;
    for (size_t i = 0; i < db().boardManager.containerList.size(); ++i) {
        if (!Container(static_cast<int>(i)).Status().empty()) {
            target = static_cast<int>(i);
        }
    }
    ASSERT_GE(target, 0);
    const int score = Score();
    const size_t before = commands.size();
    Press(kHammer);
    EXPECT_EQ(CommandsSince(before), std::vector<std::string>{"hammer"});
    // The input is off on the way to the hammer's waiting state, on again for choosing a
    // container, and off once more from the touch until the return.
    EXPECT_FALSE(db().InputOn.Value());
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH_HAMMER", 1.1));
    EXPECT_TRUE(db().InputOn.Value());
    Advance(1.0);  // the view settles on the board
    TapContainer(target);
    EXPECT_EQ(CommandsSince(before), (std::vector<std::string>{"hammer", "wait", "animate"}));
    EXPECT_FALSE(db().InputOn.Value());
    const double picked = Now();
    ASSERT_TRUE(StepUntil([&] { return Container(target).Status().empty(); }, 3.0));
    // The container empties 2.3 seconds after the touch, the sum of the three stages written out
    // here, and not at the touch itself.
    EXPECT_NEAR(Now() - picked, 1.0 + 1.0 + 0.3, 0.05);
    EXPECT_FALSE(db().InputOn.Value());
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH", 1.5));
    // The return follows one second after the container was emptied, 3.3 seconds after the touch.
    EXPECT_NEAR(TimeOf(commands, "back") - picked, 3.3, 0.05);
    EXPECT_EQ(CommandsSince(before), (std::vector<std::string>{"hammer", "wait", "animate", "back"}));
    // Emptying by hammer is no burst, so the score must be the one read before the press.
    EXPECT_EQ(Score(), score);
    EXPECT_TRUE(db().InputOn.Value());
}

}  // namespace
}  // namespace game::test
