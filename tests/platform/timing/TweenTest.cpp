#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/timing/Tween.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TweenTest : public test::EngineFixture {
protected:
    // The number that tweens from ValueTo animate. Tests also write to it directly to set a start
    // value.
    float value = 0.0f;
    std::vector<std::string> out;

    // The tween gets a getter and a setter instead of a number, so it can read its start value
    // later than this call.
    Tween ValueTo(float end, float duration) {
        return Tween::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
    std::function<void()> Note(std::string s) {
        return [this, s] { out.push_back(s + "@" + std::to_string(Time::frameCount())); };
    }
    // Values after each of `frames` frames of `delta` seconds.
    std::vector<float> Trace(int frames, double delta) {
        std::vector<float> v;
        for (int i = 0; i < frames; ++i) {
            StepFrames(1, delta);
            // Taken after the step, so index 0 holds the value at the end of the first frame.
            v.push_back(value);
        }
        return v;
    }
};

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
    ValueTo(1.0f, 1.0f);
    StepFrames(2, 0.5);
    EXPECT_FLOAT_EQ(value, 1.0f);
    // The first tween has finished, so it no longer writes over this reset.
    value = 0.0f;
    ValueTo(1.0f, 1.0f);
    StepFrames(1, 0.5);
    // Out-quad gives 1 - (1 - 0.5)² = 0.75 at the halfway point, where a linear ease would give
    // 0.5.
    EXPECT_FLOAT_EQ(value, 0.75f);
}

// Loop duration is per leg; Yoyo legs run backwards every other time.
TEST_F(TweenTest, LoopsRepeatOrReverseEachLeg) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<float> expected;  // after each 0.05 s frame of a 0.1 s leg
    };
    // A restarting tween shows 0 at the end of its first leg, because that moment already belongs
    // to the next leg, and only the last leg stays at 1. Each list is one frame longer than its
    // tween, to show that the final value holds.
    const Case cases[] = {
        {"one leg", 1, LoopType::Restart, {0.5f, 1.0f, 1.0f}},
        {"yoyo twice", 2, LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.0f}},
        {"yoyo three", 3, LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f}},
        {"restart twice", 2, LoopType::Restart, {0.5f, 0.0f, 0.5f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0.0f;
        int completions = 0;
        ValueTo(1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completions;
        });
        const auto trace = Trace(static_cast<int>(c.expected.size()), 0.05);
        ASSERT_EQ(trace.size(), c.expected.size());
        for (size_t i = 0; i < trace.size(); ++i) {
            EXPECT_NEAR(trace[i], c.expected[i], 1e-4f) << "frame " << i + 1;
        }
        // Completion is reported once for the whole tween, not once for each leg.
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilled) {
    Tween t = ValueTo(1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete(Note("done"));
    // Index 5 is the value at 0.3 s, the end of the third leg, which runs forwards to 1. Index 7
    // is at 0.4 s, when the fourth leg has brought it back to 0.
    const auto trace = Trace(8, 0.05);
    EXPECT_NEAR(trace[5], 1.0f, 1e-4f);
    EXPECT_NEAR(trace[7], 0.0f, 1e-4f);
    EXPECT_TRUE(t.IsActive());
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    EXPECT_THAT(out, IsEmpty());
}

TEST_F(TweenTest, AZeroOrNegativeDurationCompletesAtItsFirstUpdate) {
    for (float duration : {0.0f, -1.0f}) {
        value = 0.0f;
        out.clear();
        ValueTo(4.0f, duration).OnStart(Note("start")).OnComplete(Note("complete"));
        EXPECT_THAT(out, IsEmpty()) << "nothing runs inside the creating call";
        EXPECT_FLOAT_EQ(value, 0.0f);
        StepFrames(1);
        EXPECT_FLOAT_EQ(value, 4.0f);
        // Frames keep counting from one duration to the next, so the expected notes are built from
        // the current number. Start and completion share a single frame.
        EXPECT_THAT(out, ElementsAre("start@" + std::to_string(Time::frameCount()),
                                     "complete@" + std::to_string(Time::frameCount())));
    }
}

TEST_F(TweenTest, TheStartValueIsReadWhenTheDelayIsOver) {
    ValueTo(10.0f, 0.1f)
        .SetDelay(0.1f)
        .SetEase(Ease::Linear)
        .OnStart(Note("start"))
        .OnComplete(Note("complete"));
    StepFrames(1, 0.05);
    value = 5.0f;  // changed during the delay: the tween starts from here
    // The delay ends exactly at 0.1 s, so the first value is the untouched start of 5. Half of the
    // way to 10 is 7.5, and the end comes one frame later.
    const auto trace = Trace(4, 0.05);
    EXPECT_THAT(trace, ElementsAre(5.0f, 7.5f, 10.0f, 10.0f));
    EXPECT_THAT(out, ElementsAre("start@2", "complete@4"));
}

TEST_F(TweenTest, APlainKillNeverCompletesAndAKillWithCompleteJumpsToTheEnd) {
    Tween plain = ValueTo(1.0f, 1.0f).SetEase(Ease::Linear).OnComplete(Note("plain"));
    StepFrames(1, 0.25);
    plain.Kill();
    plain.Kill(true);  // already dead: nothing more happens
    StepFrames(4, 0.25);
    // The value stays where the kill left it, a quarter of the way along, although enough frames
    // follow to finish the tween.
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_THAT(out, IsEmpty());

    float other = 0.0f;
    Tween completed = Tween::To([&] { return other; }, [&](float v) { other = v; }, 3.0f, 1.0f)
                          .SetLoops(2, LoopType::Yoyo)
                          .SetDelay(5.0f)
                          .OnComplete(Note("completed"));
    // Jumps over the five-second delay and both legs in one go. The callback runs inside this
    // call, so its note carries frame 5, the last one stepped above.
    completed.Kill(true);
    EXPECT_FLOAT_EQ(other, 0.0f) << "two yoyo legs end where they began";
    EXPECT_THAT(out, ElementsAre("completed@5"));
    EXPECT_FALSE(completed.IsActive());
}

TEST_F(TweenTest, KillTweensOfMatchesTheTargetOnly) {
    int marker = 0;
    // The address of marker serves as a tag for finding the tweens, and the int itself is not
    // animated.
    Tween a = ValueTo(1.0f, 1.0f).SetTarget(&marker).OnComplete(Note("a"));
    Tween b = ValueTo(2.0f, 1.0f).SetTarget(&marker).OnComplete(Note("b"));
    Tween other = ValueTo(3.0f, 1.0f).OnComplete(Note("other"));
    // Returns how many tweens were killed. They complete in the order they were created, inside
    // this call, before any frame has been stepped.
    EXPECT_EQ(KillTweensOf(&marker, true), 2);
    EXPECT_THAT(out, ElementsAre("a@0", "b@0"));
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(KillTweensOf(&marker), 0);
    // The tween without this target is the one left.
    EXPECT_EQ(ActiveTweenCount(), 1);
}

// Killed in the order the tweens were made, whatever order they got their target in; only running
// top-level tweens that still have the target count.
TEST_F(TweenTest, KillTweensOfKillsInCreationOrder) {
    int marker = 0, elsewhere = 0;
    Tween a = ValueTo(1.0f, 1.0f).OnComplete(Note("a"));
    Tween b = ValueTo(1.0f, 1.0f).OnComplete(Note("b"));
    Tween moved = ValueTo(1.0f, 1.0f).SetTarget(&marker).OnComplete(Note("moved"));
    Tween c = ValueTo(1.0f, 1.0f).OnComplete(Note("c"));
    Tween nestedOne = ValueTo(1.0f, 1.0f).SetTarget(&marker).OnComplete(Note("nested"));
    Sequence::Create().Append(nestedOne);
    Tween done = ValueTo(1.0f, 0.1f).SetTarget(&marker).OnComplete(Note("done"));
    c.SetTarget(&marker);
    b.SetTarget(&marker);
    a.SetTarget(&marker);
    moved.SetTarget(&elsewhere);
    StepFrames(5);  // `done` completes and leaves
    out.clear();

    EXPECT_EQ(KillTweensOf(&marker, true), 3);
    EXPECT_THAT(out, ElementsAre("a@5", "b@5", "c@5"));
    EXPECT_TRUE(moved.IsActive());
    EXPECT_TRUE(nestedOne.IsActive());
    EXPECT_EQ(KillTweensOf(&elsewhere), 1);
}

// Completion callbacks run inside the kill: a tween one of them makes for the target lives on, one it
// kills is skipped, and a kill of the same target from inside takes what is left, uncompleted.
TEST_F(TweenTest, KillTweensOfIsSafeAgainstCallbacksThatMakeOrKillTweens) {
    int marker = 0;
    Tween made, b, c, d;
    Tween a = ValueTo(1.0f, 1.0f).SetTarget(&marker).OnComplete([&] {
        out.push_back("a");
        made = ValueTo(5.0f, 1.0f).SetTarget(&marker).OnComplete(Note("made"));
        b.Kill();
    });
    b = ValueTo(1.0f, 1.0f).SetTarget(&marker).OnComplete(Note("b"));
    c = ValueTo(1.0f, 1.0f).SetTarget(&marker).OnComplete([&] {
        out.push_back("c");
        out.push_back("inner " + std::to_string(KillTweensOf(&marker)));
    });
    d = ValueTo(1.0f, 1.0f).SetTarget(&marker).OnComplete(Note("d"));
    EXPECT_EQ(KillTweensOf(&marker, true), 2);
    EXPECT_THAT(out, ElementsAre("a", "c", "inner 2"));  // d and the made one, without completing
    for (const Tween* t : {&a, &b, &c, &d, &made}) {
        EXPECT_FALSE(t->IsActive());
    }

    out.clear();
    Tween e = ValueTo(1.0f, 1.0f).SetTarget(&marker).OnComplete([&] {
        made = ValueTo(5.0f, 1.0f).SetTarget(&marker).OnComplete(Note("made"));
    });
    EXPECT_EQ(KillTweensOf(&marker, true), 1);
    EXPECT_TRUE(made.IsActive());
    EXPECT_EQ(KillTweensOf(&marker, true), 1);
    EXPECT_THAT(out, ElementsAre("made@0"));
    EXPECT_EQ(ActiveTweenCount(), 0);
}

TEST_F(TweenTest, ATweenIsDroppedWithItsOwnerWithoutCallbacks) {
    GameObject& o = GameObject::Create("o");
    Tween t = MoveTo(o.transform(), {10, 0, 0}, 1.0f).OnComplete(Note("complete")).OnUpdate(Note("update"));
    StepFrames(1);
    GameObject::Destroy(o);
    // Forty frames exceed the one second the move takes, so a tween that had survived would have
    // noted its completion.
    StepFrames(40);
    EXPECT_FALSE(t.IsActive());
    // Still played in the frame of the request (the object lives to its end), then dropped.
    EXPECT_THAT(out, ElementsAre("update@1", "update@2"));
}

// The update callback throws in each frame it runs, yet the value still reaches its end and the
// completion callback is called.
TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    ValueTo(1.0f, 0.1f)
        .OnUpdate([] { throw std::runtime_error("update failed"); })
        .OnComplete(Note("complete"));
    StepFrames(4);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_THAT(out, ElementsAre("complete@3"));
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "update failed"));
}

// Timeline (0.05 s frames, created at time 0):
//   0.00 callback c0; A and B (0.1 s) joined; 0.05 C (0.1 s) inserted; 0.1-0.2 interval;
//   0.2 callback c1, then D (0.1 s) appended.
TEST_F(TweenTest, SequencesPlaceAppendedJoinedAndInsertedItemsOnOneTimeline) {
    // All the parts animate the same variable. Only their start and end notes matter here.
    auto part = [this](const std::string& n) {
        return ValueTo(1.0f, 0.1f).OnStart(Note(n + " start")).OnComplete(Note(n + " end"));
    };
    Sequence s = Sequence::Create();
    // Join starts B together with A, the item appended last. Insert and InsertCallback take times
    // from the start of the sequence and do not move its end here, as C is over at 0.15 s, so D
    // still begins at 0.2 s.
    s.Append(part("A"))
        .Join(part("B"))
        .AppendInterval(0.1f)
        .AppendCallback(Note("c1"))
        .Insert(0.05f, part("C"))
        .InsertCallback(0.0f, Note("c0"))
        .Append(part("D"))
        .OnComplete(Note("seq end"));
    EXPECT_FLOAT_EQ(s.duration(), 0.3f);
    // Frame n reaches 0.05 s times n, which puts the end of C at 0.15 s in frame 3 and the end of
    // D at 0.3 s in frame 6. The seventh frame shows that nothing more runs.
    StepFrames(7, 0.05);
    // Items at the same time run in the order they were added.
    EXPECT_THAT(out, ElementsAre("A start@1", "B start@1", "c0@1", "C start@1", "A end@2", "B end@2",
                                 "C end@3", "c1@4", "D start@4", "D end@6", "seq end@6"));
}

TEST_F(TweenTest, ChainedTweensOfOneTransformStartWhereTheLastEnded) {
    GameObject& o = GameObject::Create("o");
    Transform& t = o.transform();
    Sequence::Create()
        .Append(LocalMoveTo(t, {1, 0, 0}, 0.1f).SetEase(Ease::Linear))
        .Append(LocalMoveTo(t, {1, 2, 0}, 0.1f).SetEase(Ease::Linear));
    // At 0.15 s the second move is halfway. Its start has to be read when its turn comes: taken at
    // creation it would be the origin, and x would be 0.5 here instead of 1.
    StepFrames(3, 0.05);
    EXPECT_EQ(t.localPosition(), (Vector3{1, 1, 0}));
    StepFrames(1, 0.05);
    EXPECT_EQ(t.localPosition(), (Vector3{1, 2, 0}));
}

TEST_F(TweenTest, ARestartingSequenceRewindsAndRunsItsCallbacksEachLoop) {
    Sequence s = Sequence::Create();
    s.Append(ValueTo(1.0f, 0.1f).SetEase(Ease::Linear)).AppendCallback(Note("end of leg")).SetLoops(2);
    // Frame 2 ends the first loop and runs the callback. Frame 3 is at 0.5 again, which shows that
    // the value went back to its start.
    const auto trace = Trace(4, 0.05);
    EXPECT_NEAR(trace[0], 0.5f, 1e-4f);
    EXPECT_NEAR(trace[2], 0.5f, 1e-4f);
    EXPECT_NEAR(trace[3], 1.0f, 1e-4f);
    EXPECT_THAT(out, ElementsAre("end of leg@2", "end of leg@4"));
}

TEST_F(TweenTest, KillingASequenceKillsItsTweensAndNestedTweensCannotBeKilledAlone) {
    Tween inner = ValueTo(1.0f, 0.1f).OnComplete(Note("inner"));
    Sequence s = Sequence::Create().Append(inner).OnComplete(Note("seq"));
    // Once appended, the tween is controlled by the sequence, and a kill on its own handle has no
    // effect.
    inner.Kill();
    EXPECT_TRUE(inner.IsActive());
    // A plain kill, so neither the inner nor the outer completion callback runs.
    s.Kill();
    EXPECT_FALSE(inner.IsActive());
    StepFrames(5);
    EXPECT_THAT(out, IsEmpty());
}

// Fast turns by the smaller angle, so 350 degrees is reached by going back 10, with -5 at the
// halfway point. FastBeyond360 takes the numbers literally and can make full turns.
TEST_F(TweenTest, RotationsTakeTheShortWayOrTheLiteralOne) {
    struct Case {
        const char* name;
        Vector3 from, to;
        RotateMode mode;
        Vector3 halfway;
    };
    const Case cases[] = {
        {"shortest across 0", {0, 0, 0}, {0, 350, 0}, RotateMode::Fast, {0, -5, 0}},
        {"a full turn", {0, 0, 0}, {0, -360, 0}, RotateMode::FastBeyond360, {0, -180, 0}},
        {"two turns", {0, 0, 0}, {0, 720, 0}, RotateMode::FastBeyond360, {0, 360, 0}},
        {"full turn is no turn the short way", {0, 0, 0}, {0, 360, 0}, RotateMode::Fast, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform& t = GameObject::Create("r").transform();
        t.SetLocalEulerAngles(c.from);
        LocalRotateTo(t, c.to, 0.2f, c.mode).SetEase(Ease::Linear);
        StepFrames(1, 0.1);
        // The angles are compared as they were written: -180 and 360 are not folded into another
        // range.
        EXPECT_EQ(t.localEulerAngles(), c.halfway);
        StepFrames(1, 0.1);
        // The end is compared as a rotation, because -10 and 350 degrees are the same orientation
        // in different numbers.
        EXPECT_EQ(Quaternion::Euler(t.localEulerAngles()), Quaternion::Euler(c.to));
    }
}

TEST_F(TweenTest, AJumpArcsUpAndLandsOnTheTarget) {
    Transform& t = GameObject::Create("j").transform();
    // One jump of height 2 in 0.2 s. Halfway there, x has covered 2 of 4 and y is at its peak, and
    // y is back at 0 on landing.
    Jump(t, {4, 0, 0}, 2.0f, 1, 0.2f).SetEase(Ease::Linear);
    StepFrames(1, 0.1);
    EXPECT_EQ(t.position(), (Vector3{2, 2, 0}));
    StepFrames(1, 0.1);
    EXPECT_EQ(t.position(), (Vector3{4, 0, 0}));
}

TEST_F(TweenTest, IntTweensRoundToTheNearestValue) {
    int n = 0;
    Tween::To([&] { return n; }, [&](int v) { n = v; }, 10, 1.0f).SetEase(Ease::Linear);
    // The exact value is 2.6, so rounding gives 3 where truncation would give 2.
    StepFrames(1, 0.26);
    EXPECT_EQ(n, 3);
}

TEST_F(TweenTest, CapacityIsASetting) {
    SetTweenCapacity(400, 400);
    EXPECT_EQ(GetTweenCapacity().tweens, 400);
    EXPECT_EQ(GetTweenCapacity().sequences, 400);
}

TEST(Eases, StartAtZeroEndAtOneAndHaveTheirShape) {
    // Relies on the Ease values being consecutive from Linear to InOutBounce. An ease added after
    // InOutBounce would not be checked by this loop.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    }
    struct Case {
        Ease ease;
        float t, expected;
    };
    // The values follow from the formulas: InOutQuad at 0.25 is 2 · 0.25² = 0.125, InOutCubic is 4
    // · 0.25³ = 0.0625, and OutCubic at 0.5 is 1 - 0.5³ = 0.875. OutBounce at 0.5 lies in its
    // second bounce, between the touches at 1.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutCubic, 0.5f, 0.875f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f) << "OutBack overshoots";
}

}  // namespace
}  // namespace platform
