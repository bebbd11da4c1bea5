#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "game/pieces/SO_PieceManager.h"
#include "platform/input/Input.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SaveWriter.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/ui/Localization.h"
#include "tests/game/level/LevelFixture.h"

namespace game::test {
namespace {

// The perk row's button centres, screen pixels (origin bottom left).
constexpr platform::Vector2 kUndo{170.0f, 224.0f};
constexpr platform::Vector2 kTrash{270.0f, 224.0f};
constexpr platform::Vector2 kHammer{370.0f, 224.0f};

// What the disk holds once the saves handed to the writer thread are written.
std::string StoredPrefsFile() {
    platform::SaveWriter::Flush();
    std::ifstream in(platform::PlayerPrefs::FilePath());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TutorialScene : public LevelFixture {
protected:
    content::PerksAssets& perks() { return assets().meta.perks; }
    SO_TutorialManager& tutorial() { return perks().tutorialManager; }
    // The tap is queued first and then consumed by one short frame, so effects that need no
    // waiting can be checked right after the call.
    void Press(platform::Vector2 at) {
        platform::Input::QueueTap(at, platform::PointerSource::Touch);
        StepFrames(1, 0.005);
    }
    // Runs the tutorial's check as the "WAIT_TOUCH" state does, with only the first `fitting` of
    // the dealt pieces counted as placeable (a fresh board takes every piece).
    void CheckWithPlaceable(int fitting) {
        // A reference to the live list: clearing entries here changes what the board manager
        // counts. The copy below it keeps the dealt pieces for the restore at the end.
        std::vector<SliceValueList*>& pieces = db().boardManager.pieces;
        const std::vector<SliceValueList*> dealt = pieces;
        // With fitting 1 and three dealt pieces, indexes 1 and 2 become null and the count must
        // drop to 1.
        for (size_t i = static_cast<size_t>(fitting); i < pieces.size(); ++i) {
            pieces[i] = nullptr;
        }
        ASSERT_EQ(db().boardManager.PlaceablePieces(), fitting);
        tutorial().CheckIfATutorialToShow();
        // As the scene's "WAIT_TOUCH" entry does next: the buttons follow what the tutorial allows.
        perks().undoManager.UpdateStatus();
        perks().trashManager.UpdateStatus();
        perks().hammerManager.UpdateStatus();
        // Put back only after the tutorial has chosen and the buttons have updated, so the rest of
        // the test plays with the whole deal again.
        pieces = dealt;
    }
    // Filled in the same callback as the times below, so one index describes the same advice in
    // both lists.
    std::vector<std::string> typedAdvice;
    std::vector<double> adviceAt;
    std::vector<platform::Subscription> listeners;
    void RecordAdvice() {
        listeners.push_back(perks().OnTypeAdvice.Register(
            std::function<void(const std::string&)>([this](const std::string& text) {
                typedAdvice.push_back(text);
                adviceAt.push_back(Now());
            })));
    }
};

// A player past the first level who has seen neither perk tutorial.
class PerkTutorialsPending : public TutorialScene {
protected:
    bool TutorialsDone() const override { return false; }
    // Only the first-level flag is stored. The trash and hammer keys stay absent, which the HasKey
    // checks rely on.
    void Configure(content::GameAssets&) override { platform::PlayerPrefs::SetInt("tutorialShowed", 1); }
};

// One board situation and the tutorial expected from it: how many pieces fit, which tutorials
// still pend, and the resulting step.
struct ChoiceCase {
    const char* name;
    int placeable;
    bool trashPending, hammerPending;
    // Step 5 is the hammer tutorial and step 6 the trash tutorial.
    int step;  // -1: no tutorial starts
    // GoogleTest finds this overload by argument lookup and prints the case's name in a failure
    // instead of its raw bytes.
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class PerkTutorialChoice : public PerkTutorialsPending, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(PerkTutorialChoice, TheBoardsPlaceablePiecesPickTheTutorialAndItsFlagIsSavedAtOnce) {
    const ChoiceCase& c = GetParam();
    // A move comes first because the trash and the hammer cannot be used on an empty board, and
    // the CanUse checks further down would then fail.
    ASSERT_TRUE(PlayAnyFittingMove());
    ASSERT_EQ(tutorial().tutorialStep, -1) << "the board takes every piece: nothing to teach";
    ASSERT_TRUE(db().InputOn.Value());
    // Both flags are overwritten here, so each case decides which tutorials are left without
    // storing anything.
    tutorial().showTrashTutorial = c.trashPending;
    tutorial().showHammerTutorial = c.hammerPending;
    CheckWithPlaceable(c.placeable);

    EXPECT_EQ(tutorial().tutorialStep, c.step);
    EXPECT_EQ(db().InputOn.Value(), c.step == -1) << "a perk tutorial holds the input while it types";
    const bool trash = c.step == 6;
    const bool hammer = c.step == 5;
    EXPECT_EQ(platform::PlayerPrefs::HasKey("tutorialTrash"), trash);
    EXPECT_EQ(platform::PlayerPrefs::HasKey("tutorialHammer"), hammer);
    // HasKey above is true for a value in memory as well; searching the file shows that it also
    // reached the disk.
    EXPECT_EQ(StoredPrefsFile().find("tutorialTrash") != std::string::npos, trash) << "saved when written";
    EXPECT_EQ(StoredPrefsFile().find("tutorialHammer") != std::string::npos, hammer) << "saved when written";
    // Starting a tutorial clears its own pending flag and leaves the other one. In
    // TwoFitHammerFirst step 5 starts, so the hammer flag goes false while the trash flag stays
    // true.
    EXPECT_EQ(tutorial().showTrashTutorial, c.trashPending && !trash);
    EXPECT_EQ(tutorial().showHammerTutorial, c.hammerPending && !hammer);
    if (c.step != -1) {
        // The typing ends with the hand on the perk's button and only that perk usable.
        ASSERT_TRUE(StepUntil([&] { return tutorial().hand->transform().localScale().x == 1.0f; }, 3.0));
        // The input is still off here, yet the taught perk answers CanUse with true: its tutorial
        // step is the exception to the rule that perks need the input on.
        EXPECT_FALSE(db().InputOn.Value());
        EXPECT_EQ(perks().trashManager.CanUse(), trash);
        EXPECT_EQ(perks().hammerManager.CanUse(), hammer);
        EXPECT_FALSE(perks().undoManager.CanUse());
    }
}

// One placeable piece considers only the trash, so a pending hammer tutorial does not step in when
// the trash was shown. Two placeable pieces try the hammer first and then the trash. None or all
// three start nothing, even with both tutorials pending.
INSTANTIATE_TEST_SUITE_P(Board, PerkTutorialChoice,
                         ::testing::Values(ChoiceCase{"NothingFits", 0, true, true, -1},
                                           ChoiceCase{"OnePieceFitsTrash", 1, true, true, 6},
                                           ChoiceCase{"OnePieceFitsTrashAlreadyShown", 1, false, true, -1},
                                           ChoiceCase{"TwoFitHammerFirst", 2, true, true, 5},
                                           ChoiceCase{"TwoFitHammerShownTrashNext", 2, true, false, 6},
                                           ChoiceCase{"TwoFitBothShown", 2, false, false, -1},
                                           ChoiceCase{"AllFit", 3, true, true, -1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PerkTutorialsPending, TheTrashTutorialEndsWithItsFreeUseAndGivesThePerksBack) {
    ASSERT_TRUE(PlayAnyFittingMove());
    // Both tutorials pend here; a count of one is what selects the trash and leaves the hammer for
    // later.
    CheckWithPlaceable(1);
    ASSERT_EQ(tutorial().tutorialStep, 6);
    ASSERT_TRUE(StepUntil([&] { return tutorial().hand->transform().localScale().x == 1.0f; }, 3.0));
    // The hand must have appeared before this press, since the wait above marks the end of the
    // typing.
    Press(kTrash);
    StepFrames(1);
    EXPECT_TRUE(perks().trashManager.UsedFree());
    // The perk runs to its end before the step is checked; back in this state the tutorial must be
    // over and the input on.
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH", 1.0));
    EXPECT_EQ(tutorial().tutorialStep, -1);
    EXPECT_TRUE(db().InputOn.Value());
    EXPECT_TRUE(perks().trashManager.CanUse());
    EXPECT_FALSE(perks().undoManager.CanUse()) << "the hammer tutorial still pends, and locks the undo";
}

// The free uses went, but the plain tutorial flags did not reach the disk.
class FreeUsesSpentFlagsLost : public TutorialScene {
protected:
    bool TutorialsDone() const override { return false; }
    void Configure(content::GameAssets&) override {
        platform::PlayerPrefs::SetInt("tutorialShowed", 1);
        // The free-use marks live in SecurePrefs and the tutorial flags in PlayerPrefs, so one
        // kind can survive without the other. A spent free use alone must be enough to count its
        // tutorial as done.
        platform::SecurePrefs::SetBool("usedFreeTrash", true);
        platform::SecurePrefs::SetBool("usedFreeHammer", true);
    }
};

TEST_F(FreeUsesSpentFlagsLost, APerkTutorialWhoseFreeUseIsSpentNeverStartsNorLocksAPerk) {
    EXPECT_FALSE(tutorial().showTrashTutorial);
    EXPECT_FALSE(tutorial().showHammerTutorial);
    ASSERT_TRUE(PlayAnyFittingMove());
    // With pending tutorials, 1 would start the trash tutorial and 2 the hammer one, so both start
    // paths are tried.
    for (int fitting : {1, 2}) {
        CheckWithPlaceable(fitting);
        EXPECT_EQ(tutorial().tutorialStep, -1) << fitting;
        EXPECT_TRUE(db().InputOn.Value()) << fitting;
    }
    EXPECT_TRUE(perks().undoManager.CanUse());
    EXPECT_TRUE(perks().trashManager.CanUse());
    EXPECT_TRUE(perks().hammerManager.CanUse());
}

// ---- advice ----------------------------------------------------------------------------------

TEST_F(TutorialScene, TouchingAContainerWithNoPieceAdvisesAndTheAdviceClearsOneSecondAfterTyping) {
    RecordAdvice();
    double typed = -1.0;
    listeners.push_back(perks().OnAdviceTypeFinished.Register(std::function<void()>([&] { typed = Now(); })));
    // An index of -1 means that no piece is selected, which is the condition for this advice.
    ASSERT_EQ(SO_PieceManager::IndexPiecePlaced, -1);
    TapContainer(0);
    // The channel carries the whole text once, when typing begins. The comparison therefore
    // already holds right after the tap, before the letters have been typed.
    ASSERT_EQ(typedAdvice, std::vector<std::string>{platform::Localization::Get("adv_select")});
    ASSERT_TRUE(StepUntil([&] { return typed >= 0.0; }, 2.0));
    EXPECT_GT(typed, adviceAt[0]) << "typed letter by letter";
    ASSERT_TRUE(StepUntil([&] { return typedAdvice.size() == 2; }, 1.5));
    // Clearing is announced on the same channel as an advice with an empty text, so it shows up as
    // the second entry.
    EXPECT_EQ(typedAdvice[1], "");
    // The second is counted from the end of the typing, so a longer text does not shorten the time
    // it stays readable.
    EXPECT_NEAR(adviceAt[1] - typed, 1.0, 0.05);
}

// Nothing is stored for this player, so the first-level tutorial runs from step 0.
class FreshPlayer : public TutorialScene {
protected:
    bool TutorialsDone() const override { return false; }
};

TEST_F(FreshPlayer, NoAdviceIsGivenBeforeTheFirstLevelTutorialIsDone) {
    RecordAdvice();
    // Waiting for the input matters: a tap made while the tutorial still holds it would prove
    // nothing about the advice.
    ASSERT_TRUE(StepUntil([&] { return db().InputOn.Value(); }, 3.0));
    // Both ways to an advice are tried, the direct call and the touch on a container without a
    // selected piece.
    tutorial().Alert();
    TapContainer(0);
    // Two seconds leave room for an advice that would come late.
    Advance(2.0);
    EXPECT_TRUE(typedAdvice.empty());
}

TEST_F(FreshPlayer, TheHandAppearsForTheStepItWasPlacedForWhateverTheStepIsMeanwhile) {
    // The callback runs when the text is complete, between the arming of the hand and its
    // appearance, and moves the step from 0 to 5 in that gap.
    listeners.push_back(perks().OnTutorialTypeFinished.Register(std::function<void()>([&] {
        // The hand for step 0 is armed; the step moves on before it shows.
        tutorial().tutorialStep = 5;
    })));
    ASSERT_TRUE(StepUntil([&] { return tutorial().tutorialStep == 5; }, 3.0));
    ASSERT_FALSE(db().InputOn.Value());
    ASSERT_TRUE(StepUntil([&] { return tutorial().hand->transform().localScale().x == 1.0f; }, 0.1));
    // Step 5 would keep the input off if the hand looked at the current step. Getting it back
    // shows that the step remembered at placing, 0, was used.
    EXPECT_TRUE(db().InputOn.Value()) << "a first-level step gives the input back with the hand";
}

// ---- missing scene objects -------------------------------------------------------------------

struct MissingCase {
    const char* name;
    // Runs on the assets of the scene that is already loaded, so the object disappears after
    // loading and before the step that uses it.
    std::function<void(content::AssetDatabase&)> remove;
    // Slots tapped before the step that needs the missing object.
    std::vector<int> slotsBefore;
    // The text that must appear among the logged errors.
    const char* error;
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class MissingObject : public FreshPlayer, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingObject, AStepWithoutItsObjectReportsItSkipsTheHandAndGivesTheInputBack) {
    const MissingCase& c = GetParam();
    c.remove(assets());
    for (int slot : c.slotsBefore) {
        // Each tap waits for the previous step to give the input back, otherwise it would be
        // ignored and the tutorial would not move on.
        ASSERT_TRUE(StepUntil([&] { return db().InputOn.Value(); }, 3.0));
        TapSlot(slot);
    }
    ASSERT_TRUE(StepUntil([&] { return db().InputOn.Value(); }, 3.0)) << "the input stays off for good";
    EXPECT_TRUE(log().Contains(platform::LogSeverity::Error, c.error));
    // In the "Hand" case there is no hand to look at, so the scale is checked only when the object
    // exists.
    if (platform::GameObject* hand = tutorial().hand.get()) {
        EXPECT_EQ(hand->transform().localScale().x, 0.0f) << "no hand pointing nowhere";
    }
}

INSTANTIATE_TEST_SUITE_P(
    FirstLevel, MissingObject,
    ::testing::Values(MissingCase{"Hand",
                                  [](content::AssetDatabase& db) { db.meta.perks.tutorialManager.hand = {}; },
                                  {},
                                  "no tutorial hand"},
                      MissingCase{"FirstPieceSlot",
                                  [](content::AssetDatabase& db) {
                                      // Two entries leave indexes 0 and 1, so slot 2, the first
                                      // one the tutorial points at, is just out of range.
                                      db.meta.perks.tutorialManager.piecesPositions->list().resize(2);
                                  },
                                  {},
                                  "no piece slot 2 to point at"},
                      MissingCase{"PieceSlots",
                                  [](content::AssetDatabase& db) {
                                      // A list that is not set must end in the same error as one
                                      // that is too short.
                                      db.meta.perks.tutorialManager.piecesPositions = nullptr;
                                  },
                                  {},
                                  "no piece slot 2 to point at"},
                      MissingCase{"Container4",
                                  [](content::AssetDatabase& db) {
                                      // Only the tutorial's own reference is cleared, while the
                                      // board keeps working. Slot 2 is tapped first to reach the
                                      // step that points at container 4.
                                      db.meta.perks.tutorialManager.boardManager = nullptr;
                                  },
                                  {2},
                                  "no container 4 to point at"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PerkTutorialsPending, WithoutThePerkGroupTheHammerTutorialGoesOnWithoutTheHand) {
    // The manager keeps a pointer to this local, which therefore has to live until the test has
    // finished with the tutorial.
    const platform::TextConstant nowhere{"NoSuchGroup"};
    tutorial().TAG_perks = &nowhere;
    // Loading again repeats the lookup of the perk group, now with a tag that matches nothing.
    tutorial().Load();
    EXPECT_TRUE(log().Contains(platform::LogSeverity::Error, "no perk group"));
    ASSERT_TRUE(PlayAnyFittingMove());
    CheckWithPlaceable(2);
    ASSERT_EQ(tutorial().tutorialStep, 5);
    // Time for the text to finish and for the hand to be tried; the error is logged only then.
    Advance(3.0);
    EXPECT_TRUE(log().Contains(platform::LogSeverity::Error, "no perk button to point at"));
    EXPECT_EQ(tutorial().hand->transform().localScale().x, 0.0f);
    // As with the hand: only the hammer may be pressed, and it ends the tutorial.
    EXPECT_TRUE(perks().hammerManager.CanUse());
    perks().OnButtonClickHammer.Raise();  // the button's click
    EXPECT_TRUE(perks().hammerManager.UsedFree());
    // The step ends with the click itself, without waiting for the hammer's further states.
    EXPECT_EQ(tutorial().tutorialStep, -1);
}

// ---- a report that throws --------------------------------------------------------------------

TEST_F(TutorialScene, APerkUseWhoseReportThrowsIsLoggedAsAnErrorAndStillCompletes) {
    ASSERT_TRUE(PlayAnyFittingMove());
    using platform::sdk::gameanalytics::GameAnalytics;
    // Makes the design report throw during the press, so the use has to get past the exception to
    // finish.
    GameAnalytics::failures().Fail(GameAnalytics::Call::Design, "offline");
    const size_t before = commands.size();
    Press(kTrash);
    // Reset directly after the press, so the failure touches this one use only.
    GameAnalytics::failures().Reset();
    EXPECT_TRUE(log().Contains(platform::LogSeverity::Error, "offline"));
    EXPECT_TRUE(perks().trashManager.UsedFree());
    ASSERT_TRUE(RunUntilState("WAIT_TOUCH", 1.0));
    // Must be fatal: the next line indexes the list at the old size, which is valid only if a
    // command was added.
    ASSERT_GT(commands.size(), before);
    EXPECT_EQ(commands[before].what, "trash");
    EXPECT_TRUE(db().InputOn.Value());
}

// ---- channels that are not set ---------------------------------------------------------------

TEST(PerkWithoutChannels, LoadsAndUnloadsWithNoChannelSet) {
    // Default-constructed managers have neither channels nor a scene around them. There are no
    // expectations here; the test passes when the four calls return.
    SO_TrashManager trash;
    trash.OnLoad();
    trash.OnUnload();
    SO_TutorialManager tutorial;
    tutorial.OnLoad();
    tutorial.OnUnload();
}

// ---- a reload while a perk or the tutorial waits ---------------------------------------------

struct ReloadCase {
    const char* name;
    // Brings the scene to the point where something is still waiting; the reload follows
    // immediately.
    std::function<void(TutorialScene&)> midway;
    friend void PrintTo(const ReloadCase& c, std::ostream* os) { *os << c.name; }
};

// The case functions are plain lambdas, not members, so this class offers public wrappers for the
// protected helpers they need.
class PerkReload : public TutorialScene, public ::testing::WithParamInterface<ReloadCase> {
public:
    void PressAt(platform::Vector2 at) { Press(at); }
    // Gives the first container that holds something, or -1 when the board is empty; the reload
    // test uses the -1 to recognise a fresh board.
    int FilledContainer() {
        for (size_t i = 0; i < db().boardManager.containerList.size(); ++i) {
            if (!Container(static_cast<int>(i)).Status().empty()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void TapTheContainer(int index) { TapContainer(index); }
    bool Until(const std::string& state, double seconds) { return RunUntilState(state, seconds); }
    void Wait(double seconds) { Advance(seconds); }
};

TEST_P(PerkReload, ALevelReloadedMidUseHearsNothingOfTheOldOne) {
    ASSERT_TRUE(PlayAnyFittingMove());
    RecordAdvice();
    GetParam().midway(*this);
    // A failed ASSERT inside a case function leaves only that function, so the test has to stop
    // itself here.
    ASSERT_FALSE(HasFatalFailure());

    content::LoadGameScene();
    // Emptied after the reload, so anything recorded from here on comes either from the new level
    // or from a leftover of the old one.
    commands.clear();
    typedAdvice.clear();
    // Errors logged earlier do not count; only an increase from this number fails the test.
    const size_t errors = log().Count(platform::LogSeverity::Error);
    // Longer than the waits being interrupted: an undo or trash goes back after 0.5 seconds, a
    // hammer 3.3 seconds after its container is touched.
    Advance(5.0);
    std::vector<std::string> heard;
    for (const Stamp& s : commands) {
        heard.push_back(s.what);
    }
    EXPECT_EQ(heard, std::vector<std::string>{"start_game"}) << "only the new level's own start";
    EXPECT_TRUE(typedAdvice.empty());
    EXPECT_EQ(State(), "WAIT_TOUCH");
    EXPECT_TRUE(db().InputOn.Value());
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), errors);
    EXPECT_EQ(FilledContainer(), -1) << "the new board is fresh";
}

INSTANTIATE_TEST_SUITE_P(
    Waits, PerkReload,
    ::testing::Values(
        ReloadCase{"UndoBeforeItsBack",
                   [](TutorialScene& scene) { static_cast<PerkReload&>(scene).PressAt(kUndo); }},
        ReloadCase{"TrashBeforeItsBack",
                   [](TutorialScene& scene) { static_cast<PerkReload&>(scene).PressAt(kTrash); }},
        ReloadCase{"HammerOnItsWay",
                   [](TutorialScene& scene) { static_cast<PerkReload&>(scene).PressAt(kHammer); }},
        ReloadCase{"HammerMidSwing",
                   [](TutorialScene& scene) {
                       // The cast is valid because the test passes itself, and it is a PerkReload.
                       auto& r = static_cast<PerkReload&>(scene);
                       const int target = r.FilledContainer();
                       ASSERT_GE(target, 0);
                       r.PressAt(kHammer);
                       ASSERT_TRUE(r.Until("WAIT_TOUCH_HAMMER", 1.1));
                       // The view needs this second to settle before a tap can hit the container.
                       r.Wait(1.0);
                       r.TapTheContainer(target);
                       // The container empties about 2.3 seconds after the touch, so at 1.5 the
                       // blow and the return are both still outstanding.
                       r.Wait(1.5);  // the hammer is on its way down
                   }},
        ReloadCase{"AdviceBeforeItClears",
                   [](TutorialScene& scene) {
                       auto& r = static_cast<PerkReload&>(scene);
                       // Clears any selection, so that the touch below leads to an advice instead
                       // of a placement.
                       SO_PieceManager::IndexPiecePlaced = -1;
                       r.TapTheContainer(0);
                       // Clearing comes a full second after the typing ends, so it cannot have
                       // happened at 0.9 however fast the text was typed.
                       r.Wait(0.9);  // typed, its clearing still to come
                   }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace game::test
