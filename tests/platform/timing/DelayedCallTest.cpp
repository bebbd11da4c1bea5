/*
 * Arms calls with Delay, steps the engine frame by frame and compares the notes the calls leave
 * behind. A note joins a label with the frame it fired in, so one list shows both order and
 * timing. The returned handles are used to kill calls and to ask whether they are still waiting.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/timing/DelayedCall.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

class DelayedCallTest : public test::EngineFixture {
protected:
    std::vector<std::string> out;
    // The frame number is read when the call fires, not when it is armed. The closure keeps a
    // pointer to the fixture, so it must not outlive the test.
    std::function<void()> Note(std::string s) {
        return [this, s] { out.push_back(s + "@" + std::to_string(Time::frameCount())); };
    }
};

// Frames last 1/30 s: 0.02 s is reached in frame 1, 0.05 s in frame 2 and 0.1 s in frame 3. "now"
// is armed fourth but is due first.
TEST_F(DelayedCallTest, CallsFireAtTheFirstFrameAfterTheirDelayEarliestFirstThenInArmingOrder) {
    Delay(0.1f, Note("late"));
    Delay(0.02f, Note("step 1"));
    Delay(0.02f, Note("step 2"));
    Delay(0.0f, Note("now"));
    Delay(0.05f, Note("mid"));
    Delay(0.02f, Note("step 3"));
    StepFrames(4);
    EXPECT_THAT(out, ElementsAre("now@1", "step 1@1", "step 2@1", "step 3@1", "mid@2", "late@3"));
}

TEST_F(DelayedCallTest, AKilledCallNeverFires) {
    DelayedCall killed = Delay(0.02f, Note("killed"));
    DelayedCall kept = Delay(0.02f, Note("kept"));
    Delay(0.0f, [&] { killed.Kill(); });  // killed by a call of the same pass, before its turn
    EXPECT_TRUE(killed.IsActive());
    StepFrames(2);
    EXPECT_FALSE(killed.IsActive());
    EXPECT_FALSE(kept.IsActive()) << "a fired call is no longer active";
    EXPECT_THAT(out, ElementsAre("kept@1"));
    // Killing an ended call or an empty handle does nothing.
    killed.Kill();
    DelayedCall{}.Kill();
}

TEST_F(DelayedCallTest, ACallIsDroppedWithItsOwner) {
    GameObject& owner = GameObject::Create("owner");
    DelayedCall call = Delay(0.1f, Note("owned"), TimeKind::Real, &owner);
    GameObject::Destroy(owner);
    StepFrames(5);
    EXPECT_FALSE(call.IsActive());
    EXPECT_TRUE(out.empty());
}

TEST_F(DelayedCallTest, ScaledAndRealCallsFollowTheirClocks) {
    // At half speed a frame adds 1/60 s to the scaled clock, so 0.1 s takes six frames instead of
    // three.
    Time::SetTimeScale(0.5f);
    Delay(0.1f, Note("real"), TimeKind::Real);
    Delay(0.1f, Note("scaled"), TimeKind::Scaled);
    StepFrames(6);
    EXPECT_THAT(out, ElementsAre("real@3", "scaled@6"));
}

// Without this rule, a call that keeps arming another with no delay would never let the frame end.
TEST_F(DelayedCallTest, ACallArmedByACallFiresNoEarlierThanTheNextFrame) {
    Delay(0.0f, [this] {
        Note("first")();
        Delay(0.0f, Note("second"));
    });
    StepFrames(2);
    EXPECT_THAT(out, ElementsAre("first@1", "second@2"));
}

TEST_F(DelayedCallTest, AThrowingCallIsLoggedAndTheNextStillFires) {
    Delay(0.0f, [] { throw std::runtime_error("call failed"); });
    Delay(0.0f, Note("after"));
    StepFrames(1);
    EXPECT_THAT(out, ElementsAre("after@1"));
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "call failed"));
}

// The call is armed at frame 1 and due exactly one frame later. Rounding must not push it to frame
// 3.
TEST_F(DelayedCallTest, OneFixedStepIsOneFrameAtThirtyFramesASecond) {
    StepFrames(1);
    Delay(Time::fixedDeltaTime(), Note("step"));
    StepFrames(2);
    EXPECT_THAT(out, ElementsAre("step@2"));
}

}  // namespace
}  // namespace platform
