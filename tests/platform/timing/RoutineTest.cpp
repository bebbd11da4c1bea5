/*
 * Runs coroutines on a component and checks in which frame each part of a body executes.
 * StartRoutine runs the body to its first wait and returns a handle, and StepFrames then resumes
 * it whenever a wait is over. The Runner's bodies write notes with frame numbers, which the tests
 * compare along with the handle's state. The later tests stop routines by handle, through their
 * owner or by an exception.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/timing/Routine.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Routines note their steps with the frame number they ran in.
class Runner : public Component {
public:
    std::vector<std::string> out;
    // Filled in by the test once StartRoutine has returned. StopsItself reads it only after its
    // first wait, when it is already set.
    RoutineHandle self;

    void Note(const std::string& s) { out.push_back(s + "@" + std::to_string(Time::frameCount())); }

    // Passes through one wait of each kind, each counted from the frame in which the one before it
    // ended.
    Routine Waits() {
        Note("begin");
        co_await NextFrame{};
        Note("next");
        co_await WaitSeconds{0.1f};
        Note("scaled");
        co_await WaitRealSeconds{0.1f};
        Note("real");
    }
    Routine Inner() {
        Note("inner");
        co_await NextFrame{};
        Note("inner done");
    }
    // Awaits one routine that suspends and one that finishes without waiting, since the outer body
    // has to go on correctly after both.
    Routine Outer() {
        Note("outer");
        co_await Inner();
        Note("outer after");
        co_await Instant();
        Note("outer end");
    }
    // The co_return is what makes this a coroutine, as it has no wait of its own.
    Routine Instant() {
        Note("instant");
        co_return;
    }
    Routine StopsItself() {
        Note("a");
        co_await NextFrame{};
        // Stopping does not unwind the running body. It only keeps the routine from being resumed
        // after the next co_await.
        StopRoutine(self);
        Note("b");  // the body goes on to its next wait
        co_await NextFrame{};
        Note("never");
    }
    // Never ends by itself, so a finished handle proves that something stopped it.
    Routine Forever() {
        for (;;) {
            co_await NextFrame{};
            Note("tick");
        }
    }
    // Waits first, so the exception comes up while a frame is stepped and not inside StartRoutine.
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    }
};

class RoutineTest : public test::EngineFixture {
protected:
    void SetUp() override {
        // The base class goes first, so the object is created in the engine state it prepares.
        EngineFixture::SetUp();
        runner_ = &GameObject::Create("runner").AddComponent<Runner>();
    }
    Runner& runner() { return *runner_; }

private:
    // The component belongs to its GameObject, and this pointer does not keep it alive.
    Runner* runner_ = nullptr;
};

TEST_F(RoutineTest, StartingRunsTheBodyUpToItsFirstWaitAndWaitsResumeAtTheFirstFrameAfter) {
    StepFrames(1);  // frame 1
    RoutineHandle h = runner().StartRoutine(runner().Waits());
    EXPECT_THAT(runner().out, ElementsAre("begin@1"));
    EXPECT_TRUE(h.IsRunning());
    // The first wait ends in frame 2, and each wait of 0.1 s adds three frames, giving 5 and then
    // 8. The remaining steps would show any extra notes.
    StepFrames(10);
    // 0.1 s at 1/30 s a frame: the first frame at or after the due time (3 frames on).
    EXPECT_THAT(runner().out, ElementsAre("begin@1", "next@2", "scaled@5", "real@8"));
    EXPECT_FALSE(h.IsRunning());
}

// Nesting costs no frames of its own. When Inner ends in frame 1, Outer resumes, runs Instant and
// finishes, all within that frame.
TEST_F(RoutineTest, ANestedRoutineRunsAtOnceAndTheOuterGoesOnWhenItEnds) {
    runner().StartRoutine(runner().Outer());
    EXPECT_THAT(runner().out, ElementsAre("outer@0", "inner@0"));
    StepFrames(1);
    EXPECT_THAT(runner().out, ElementsAre("outer@0", "inner@0", "inner done@1", "outer after@1", "instant@1",
                                          "outer end@1"));
}

TEST_F(RoutineTest, ARoutineStoppedFromInsideEndsAtItsNextWait) {
    runner().self = runner().StartRoutine(runner().StopsItself());
    StepFrames(1);
    // The handle already reports the end in the frame of the stop, even though the body went on to
    // note "b".
    EXPECT_FALSE(runner().self.IsRunning());
    StepFrames(2);
    EXPECT_THAT(runner().out, ElementsAre("a@0", "b@1"));
}

TEST_F(RoutineTest, StoppingByHandleLeavesOtherRoutinesRunning) {
    RoutineHandle first = runner().StartRoutine(runner().Forever());
    RoutineHandle second = runner().StartRoutine(runner().Forever());
    StepFrames(1);
    runner().StopRoutine(first);
    runner().StopRoutine(first);            // twice is harmless
    runner().StopRoutine(RoutineHandle{});  // so is an empty handle
    StepFrames(1);
    // Both routines write the same note, so the list only shows that one of them stopped. The
    // handles below tell which.
    EXPECT_THAT(runner().out, ElementsAre("tick@1", "tick@1", "tick@2"));
    EXPECT_FALSE(first.IsRunning());
    EXPECT_TRUE(second.IsRunning());
}

// Which owner changes end the owner's routines.
TEST_F(RoutineTest, RoutinesEndWithTheirOwnersObjectButNotWithADisabledComponent) {
    struct Case {
        const char* name;
        // The rows' lambdas capture nothing, so they convert to a plain function pointer.
        void (*act)(Runner&);
        bool keepsRunning;
    };
    const Case cases[] = {
        {"component disabled", [](Runner& r) { r.SetEnabled(false); }, true},
        {"object deactivated", [](Runner& r) { r.gameObject().SetActive(false); }, false},
        {"parent deactivated", [](Runner& r) { r.transform().parent()->gameObject().SetActive(false); },
         false},
        {"component destroyed", [](Runner& r) { GameObject::Destroy(r); }, false},
        {"object destroyed", [](Runner& r) { GameObject::Destroy(r.gameObject()); }, false},
        {"all stopped", [](Runner& r) { r.StopAllRoutines(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& parent = GameObject::Create("parent");
        // The owner gets a parent in every row, because one row deactivates the parent instead of
        // the owner.
        Runner& r = GameObject::Create("owner", &parent.transform()).AddComponent<Runner>();
        RoutineHandle h = r.StartRoutine(r.Forever());
        c.act(r);
        // Destruction waits for the end of the frame, so two frames are run before the handle is
        // checked.
        StepFrames(2);
        EXPECT_EQ(h.IsRunning(), c.keepsRunning);
        // Takes the owner down too. The extra frame lets that happen, so a routine that is still
        // running does not carry over into the next row.
        GameObject::Destroy(parent);
        StepFrames(1);
    }
}

// The start is refused before the body runs, so not even "begin" is noted. The caller gets a
// handle that is not running, and one error is logged.
TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    runner().gameObject().SetActive(false);
    RoutineHandle h = runner().StartRoutine(runner().Waits());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_THAT(runner().out, IsEmpty());
    EXPECT_EQ(log().Count(LogSeverity::Error), 1u);
}

// The exception ends only its own routine. The second one is resumed in both frames.
TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEndsWhileOthersGoOn) {
    RoutineHandle bad = runner().StartRoutine(runner().Throws());
    runner().StartRoutine(runner().Forever());
    StepFrames(2);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_THAT(runner().out, ElementsAre("tick@1", "tick@2"));
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "routine failed"));
}

}  // namespace
}  // namespace platform
