/*
 * Checks state machines that move by command through a transition table and can hand a command on
 * to a machine nested in the current state. The first fixture joins two machines, game and
 * gameplay, and covers immediate transitions, nesting and resets. The second runs on the engine's
 * frames and covers transitions that take time and report progress to a callback. A
 * ChannelRecorder turns the raises of a machine's four channels into lines, so the tests can
 * compare their exact order, and log sinks count the commands that were dropped or refused.
 */
#include "platform/assets/StateMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Writes every raise of a machine's four channels as one line, in raise order.
class ChannelRecorder {
public:
    // The handlers capture this, so a recorder must stay where it was built. Being the last
    // member, subs_ is destroyed first, which detaches the handlers before the lines and the
    // prefix they use are gone.
    explicit ChannelRecorder(StateMachine& m, std::string prefix = {}) : prefix_(std::move(prefix)) {
        subs_.push_back(m.TransitionStarted().Register([this](const TransitionRecord& r) {
            lines.push_back(prefix_ + "started " + r.fromState + ">" + r.toState + " by " + r.command);
        }));
        subs_.push_back(m.StateChanged().Register(
            [this](const std::string& s) { lines.push_back(prefix_ + "changed " + s); }));
        // item1 is the state entered and item2 the one left, the reverse of the order in the
        // started line.
        subs_.push_back(m.StateChangedWithHistory().Register(
            [this](const TextPair& p) { lines.push_back(prefix_ + "history " + p.item1 + "," + p.item2); }));
        // The payload is true when the transition reached its end and false when a reset ended it
        // early.
        subs_.push_back(m.TransitionCompleted().Register(
            [this](const bool& ok) { lines.push_back(prefix_ + (ok ? "completed" : "cut")); }));
    }
    std::vector<std::string> lines;

private:
    std::string prefix_;
    std::vector<Subscription> subs_;
};

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        Log::AddSink(log);
        for (StateMachine* m : {&game, &gameplay}) {
            // A late listener must not replay an old state change.
            m->StateChanged().SetBufferSize(0);
            m->StateChangedWithHistory().SetBufferSize(0);
            m->TransitionStarted().SetBufferSize(0);
            m->TransitionCompleted().SetBufferSize(0);
        }
        game.AddTransition("LOAD_DATA", "load", "GENERATE_LEVEL");
        game.AddTransition("GENERATE_LEVEL", "ingame", "INGAME");
        // Both tables know "restart": here from INGAME, and in gameplay from WAIT_TOUCH. That
        // overlap lets the tests show which machine answers first.
        game.AddTransition("INGAME", "restart", "GENERATE_LEVEL");
        game.SetNestedMachine("INGAME", &gameplay);
        gameplay.AddTransition("NEW_GAME", "start_game", "WAIT_TOUCH");
        gameplay.AddTransition("WAIT_TOUCH", "undo", "UNDO");
        gameplay.AddTransition("UNDO", "back", "WAIT_TOUCH");
        gameplay.AddTransition("WAIT_TOUCH", "continue", "WAIT_TOUCH");
        gameplay.AddTransition("WAIT_TOUCH", "restart", "NEW_GAME");
    }
    // The sink was added through static calls and would otherwise go on receiving the messages of
    // later tests.
    void TearDown() override { Log::RemoveSink(log); }

    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
    StateMachine game{"game", "LOAD_DATA"};
    StateMachine gameplay{"gameplay", "NEW_GAME"};
};

TEST_F(StateMachineTest, CommandsFollowTheTableThenTheNestedMachineReadingThroughToTheNestedState) {
    struct Step {
        const char* command;
        const char* gameState;
        const char* value;
        bool warns;
    };
    // The rows share the same two machines, so each starts from the state the row before it left.
    // Adding or moving a row changes what the later ones must expect.
    const Step steps[] = {
        {"ingame", "LOAD_DATA", "LOAD_DATA", true},  // no transition and no nested machine
        {"load", "GENERATE_LEVEL", "GENERATE_LEVEL", false},
        {"ingame", "INGAME", "NEW_GAME", false},        // the nested machine's state shows through
        {"start_game", "INGAME", "WAIT_TOUCH", false},  // forwarded
        {"undo", "INGAME", "UNDO", false},
        {"bogus", "INGAME", "UNDO", true},  // unknown to both: one warning, from the nested machine
        {"back", "INGAME", "WAIT_TOUCH", false},
        {"restart", "GENERATE_LEVEL", "GENERATE_LEVEL", false},  // the outer table wins
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        // Limits the warning count below to this one command.
        log->Clear();
        game.Dispatch(s.command);
        EXPECT_EQ(game.CurrentState(), s.gameState);
        EXPECT_EQ(game.Value(), s.value);
        EXPECT_EQ(log->Count(LogSeverity::Warning), s.warns ? 1u : 0u);
        if (s.warns) {
            // A failed EXPECT above does not stop the test, so at() is used: it throws on an empty
            // list where plain indexing would be undefined.
            EXPECT_THAT(log->Texts(LogSeverity::Warning).at(0), HasSubstr(s.command));
        }
    }
    // In WAIT_TOUCH gameplay has its own "restart" to NEW_GAME. That it did not move shows that a
    // command taken by the outer table is not forwarded as well.
    EXPECT_EQ(gameplay.CurrentState(), "WAIT_TOUCH") << "the outer transition left the nested machine alone";
}

TEST_F(StateMachineTest, ATransitionRaisesStartedChangedHistoryCompletedAlsoIntoTheSameState) {
    game.Dispatch("load");
    game.Dispatch("ingame");
    game.Dispatch("start_game");
    // Attached only after three commands have brought game to INGAME and gameplay to WAIT_TOUCH,
    // so the lines hold nothing but the two "continue" commands.
    ChannelRecorder outer(game, "game ");
    ChannelRecorder inner(gameplay);

    game.Dispatch("continue");
    game.Dispatch("continue");

    // A transition into the same state is a full one: nothing is skipped because the two names are
    // equal.
    const std::vector<std::string> once = {"started WAIT_TOUCH>WAIT_TOUCH by continue", "changed WAIT_TOUCH",
                                           "history WAIT_TOUCH,WAIT_TOUCH", "completed"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(inner.lines, twice);
    EXPECT_THAT(outer.lines, IsEmpty()) << "a forwarded command moves only the nested machine";
}

TEST_F(StateMachineTest, CommandFromAStateEntryHandlerIsDroppedOneFromTheCompletionIsTaken) {
    auto entry = game.StateChangedWithHistory().Register([&](const TextPair& p) {
        if (p.item1 == "GENERATE_LEVEL") {
            // The history raise comes before completed, so the machine still counts as
            // transitioning and drops this command. It is not queued, which is why the state stays
            // at GENERATE_LEVEL.
            game.Dispatch("ingame");
        }
    });
    game.Dispatch("load");
    EXPECT_EQ(game.CurrentState(), "GENERATE_LEVEL");
    ASSERT_EQ(log->Count(LogSeverity::Warning), 1u);
    EXPECT_THAT(log->Texts(LogSeverity::Warning)[0], HasSubstr("dropped"));
    EXPECT_FALSE(game.IsTransitioning());

    // Left attached, this handler would lose another command in the second half.
    entry.Unregister();
    // The game is in GENERATE_LEVEL at this point. The buffer size of 0 set in SetUp matters here:
    // with a kept payload the handler would be replayed to at once and dispatch before the reset
    // below.
    auto chained = game.TransitionCompleted().Register([&](const bool&) {
        // Ends the chain, since the completion of "ingame" calls this handler again, now with
        // INGAME as the state.
        if (game.CurrentState() == "GENERATE_LEVEL") {
            game.Dispatch("ingame");
        }
    });
    game.Reset();
    game.Dispatch("load");
    EXPECT_EQ(game.CurrentState(), "INGAME");
}

TEST_F(StateMachineTest, EnteringAStateResetsItsNestedMachineSilently) {
    // The first two commands move game to INGAME. The other two are forwarded and take gameplay
    // from NEW_GAME through WAIT_TOUCH to UNDO.
    for (const char* c : {"load", "ingame", "start_game", "undo"}) {
        game.Dispatch(c);
    }
    ASSERT_EQ(gameplay.CurrentState(), "UNDO");
    ChannelRecorder inner(gameplay);
    ChannelRecorder outer(game);

    game.Dispatch("restart");
    // Entering INGAME again is what puts gameplay back to NEW_GAME. Its own channels stay quiet,
    // so listeners of the nested machine do not hear of this reset.
    game.Dispatch("ingame");

    EXPECT_EQ(gameplay.CurrentState(), "NEW_GAME");
    EXPECT_EQ(game.Value(), "NEW_GAME");
    EXPECT_THAT(inner.lines, IsEmpty());
    EXPECT_THAT(outer.lines, ElementsAre("started INGAME>GENERATE_LEVEL by restart", "changed GENERATE_LEVEL",
                                         "history GENERATE_LEVEL,INGAME", "completed",
                                         "started GENERATE_LEVEL>INGAME by ingame", "changed INGAME",
                                         "history INGAME,GENERATE_LEVEL", "completed"));
}

TEST_F(StateMachineTest, ResetGoesBackToTheInitialStateSilently) {
    game.Dispatch("load");
    ChannelRecorder outer(game);
    game.Reset();
    EXPECT_EQ(game.CurrentState(), "LOAD_DATA");
    EXPECT_THAT(outer.lines, IsEmpty());
    game.Dispatch("load");
    EXPECT_EQ(game.CurrentState(), "GENERATE_LEVEL");
}

TEST_F(StateMachineTest, ResetFromAStateEntryHandlerEndsTheTransitionThere) {
    ChannelRecorder outer(game);
    // Registered after the recorder, so "changed" is written before the reset. The reset then
    // suppresses the history raise, and the transition closes with false, recorded as "cut".
    auto entry = game.StateChanged().Register([&](const std::string&) { game.Reset(); });
    game.Dispatch("load");
    EXPECT_EQ(game.CurrentState(), "LOAD_DATA");
    EXPECT_FALSE(game.IsTransitioning());
    EXPECT_THAT(outer.lines,
                ElementsAre("started LOAD_DATA>GENERATE_LEVEL by load", "changed GENERATE_LEVEL", "cut"));
}

TEST_F(StateMachineTest, AMachineCannotBeNestedInItself) {
    StateMachine inner("inner", "A");
    game.SetNestedMachine("LOAD_DATA", &inner);
    // Refused with an error in the log, and the state keeps no nested machine. Value reads through
    // from machine to machine, so a closed ring would give it no end.
    inner.SetNestedMachine("A", &game);  // game -> inner -> game
    gameplay.SetNestedMachine("NEW_GAME", &gameplay);
    EXPECT_EQ(inner.NestedMachine("A"), nullptr);
    EXPECT_EQ(gameplay.NestedMachine("NEW_GAME"), nullptr);
    EXPECT_EQ(log->Count(LogSeverity::Error), 2u);
    // game starts in LOAD_DATA, where the first nesting was accepted, so its value is the state of
    // inner.
    EXPECT_EQ(game.Value(), "A");
}

class TimedTransitionTest : public test::EngineFixture {
protected:
    void SetUp() override {
        // The engine fixture has to be set up first, as the timed transitions depend on the frames
        // it steps.
        test::EngineFixture::SetUp();
        perk.AddTransition("WAIT_TOUCH", "hammer", "HAMMER", 0.25f, [this](float p) {
            progress.push_back(p);
            // "back" is in the table only for HAMMER, but it is refused on every call, even the
            // last one with progress 1.
            perk.Dispatch("back");  // refused: it comes from the machine's own per-frame callback
        });
        perk.AddTransition("HAMMER", "back", "WAIT_TOUCH");
        perk.AddTransition("WAIT_TOUCH", "undo", "UNDO");
    }

    StateMachine perk{"gameplay", "WAIT_TOUCH"};
    std::vector<float> progress;
};

TEST_F(TimedTransitionTest, RunsOverFramesDroppingCommandsAndRefusingThoseFromItsOwnCallback) {
    ChannelRecorder channels(perk);
    perk.Dispatch("hammer");
    EXPECT_TRUE(perk.IsTransitioning());
    EXPECT_THAT(channels.lines, ElementsAre("started WAIT_TOUCH>HAMMER by hammer"));

    perk.Dispatch("undo");
    StepFrames(7);  // 7/30 s of the 0.25 s
    EXPECT_EQ(perk.CurrentState(), "WAIT_TOUCH");
    EXPECT_EQ(progress.size(), 7u);
    EXPECT_LT(progress.back(), 1.0f);

    // The eighth frame brings the time to 8/30 s, about 0.267, past the 0.25 s. The callback is
    // still given exactly 1 and not the overshoot, and the state changes within the same frame.
    StepFrames(1);
    EXPECT_EQ(perk.CurrentState(), "HAMMER");
    EXPECT_FALSE(perk.IsTransitioning());
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_THAT(channels.lines, ElementsAre("started WAIT_TOUCH>HAMMER by hammer", "changed HAMMER",
                                            "history HAMMER,WAIT_TOUCH", "completed"));

    const auto warnings = log().Texts(LogSeverity::Warning);
    // One warning for the dropped "undo" and one for each of the 8 callback calls, 9 in all.
    ASSERT_EQ(warnings.size(), 1u + progress.size());
    EXPECT_THAT(warnings[0], HasSubstr("\"undo\" dropped"));
    for (size_t i = 1; i < warnings.size(); ++i) {
        EXPECT_THAT(warnings[i], HasSubstr("\"back\" refused"));
    }

    perk.Dispatch("back");  // from outside, after completion: taken
    EXPECT_EQ(perk.CurrentState(), "WAIT_TOUCH");
}

TEST_F(TimedTransitionTest, ResetCutsItShortAndADestroyedMachineIsNeverCalledBack) {
    ChannelRecorder channels(perk);
    perk.Dispatch("hammer");
    StepFrames(2);
    // A reset in mid-transition is not silent like one at rest: it raises completed with false, so
    // that whoever saw "started" also sees the end.
    perk.Reset();
    // Ten frames are more than the transition had left, so a callback still attached would have
    // raised the count above 2.
    StepFrames(10);
    EXPECT_EQ(perk.CurrentState(), "WAIT_TOUCH");
    EXPECT_EQ(progress.size(), 2u);
    EXPECT_THAT(channels.lines, ElementsAre("started WAIT_TOUCH>HAMMER by hammer", "cut"));

    int calls = 0;
    auto shortLived = std::make_unique<StateMachine>("short", "A");
    shortLived->AddTransition("A", "go", "B", 0.25f, [&](float) { ++calls; });
    shortLived->Dispatch("go");
    StepFrames(1);
    // Destroyed one frame into its 0.25 s. The ten frames that follow would have finished the
    // transition, so a count of 1 shows that the callback was let go.
    shortLived.reset();
    StepFrames(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimedTransitionTest, AThrowingCallbackIsLoggedAndTheTransitionStillCompletes) {
    perk.AddTransition("WAIT_TOUCH", "trash", "TRASH", 0.1f,
                       [](float) { throw std::runtime_error("swap failed"); });
    perk.Dispatch("trash");
    // Runs past the 0.1 s duration. The callback throws whenever it is called, and this must
    // neither stop the frames nor hold the machine in its old state.
    Advance(0.2);
    EXPECT_EQ(perk.CurrentState(), "TRASH");
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "swap failed"));
}

}  // namespace
}  // namespace platform
