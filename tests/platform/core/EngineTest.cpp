/*
 * Drives an engine by hand, frame by frame, and checks what it does from frame to frame. Small
 * components and stage hooks append words to a shared vector, so one comparison at the end checks
 * both which stages ran and in what order. The tests built on the fixture use its ready-made
 * engine. The plain ones build engines themselves, because they check what construction and
 * destruction do to state held outside the engine, such as the current instance, the clocks and
 * the main thread record. What a test changes in the process-wide log, it puts back before it
 * ends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThread.h"
#include "platform/core/ResetRegistry.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/timing/DelayedCall.h"
#include "platform/timing/Routine.h"
#include "platform/timing/Tween.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

class EngineTest : public test::EngineFixture {};

// Notes the moments a component passes through, plus one routine step, in a vector owned by the
// test. It holds only a reference, so the vector must be declared before the engine that destroys
// the component, or at least outlive it.
class Staged : public Component {
public:
    explicit Staged(std::vector<std::string>& out) : out_(out) {}
    void Start() override {
        out_.push_back("start");
        // The routine waits for the next frame at once, so its note lands in frame 2, after that
        // frame's update.
        StartRoutine(Resumed());
    }
    void Update() override { out_.push_back("update"); }
    void OnDestroy() override { out_.push_back("destroy"); }

private:
    Routine Resumed() {
        co_await NextFrame{};
        out_.push_back("routine");
    }
    std::vector<std::string>& out_;
};

TEST_F(EngineTest, AFrameRunsItsStagesInOrder) {
    std::vector<std::string> out;
    // The build list has this single entry, so index 0 in the later load means "next", and the
    // builder notes "scene" when the load activates.
    SceneManager::SetBuildList({{"next", [&] { out.push_back("scene"); }}});
    // Render is hooked before Input on purpose: the expected order then comes from the stages and
    // not from the order of registration.
    engine().AddStageHook(Stage::Render, [&] { out.push_back("render"); });
    engine().AddStageHook(Stage::Input, [&] { out.push_back("input"); });
    GameObject& o = GameObject::Create("o");
    Staged& staged = o.AddComponent<Staged>(out);
    StepFrames(1);
    EXPECT_THAT(out, ElementsAre("input", "start", "update", "render"));
    out.clear();

    // Armed in frame 1, all due in frame 2.
    float value = 0.0f;
    // The tween and the delayed call both last 0.01 s, short enough to finish within one default
    // step, so only the stage order decides which note comes first.
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.01f).OnComplete([&] {
        out.push_back("tween");
    });
    Delay(0.01f, [&] { out.push_back("call"); });
    SceneManager::LoadSceneAsync(0);
    StepFrames(1);
    // Requested between frames 2 and 3, so the component still updates in frame 3 and its
    // "destroy" follows that frame's render.
    GameObject::Destroy(staged);
    StepFrames(2);  // the load reaches 0.9 over two frames and activates in the third
    EXPECT_THAT(out, ElementsAre("input", "update", "routine", "tween", "call", "render",  // frame 2
                                 "input", "update", "render", "destroy",                   // frame 3
                                 "input", "scene", "render"));                             // frame 4
}

// Deltas fed in: 3 × 0.1, then 2 × 0.5 while paused, then 0.1. The real clocks add up to 1.4,
// while the time since launch drops the paused 1.0 and gives 0.4.
TEST_F(EngineTest, ClocksFollowTheFedDeltasAndLeavePausedSpansOutOfTimeSinceLaunch) {
    EXPECT_EQ(Time::frameCount(), 0);
    StepFrames(3, 0.1);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(Time::timeAsDouble(), 0.3, 1e-9);
    engine().SetPaused(true);
    StepFrames(2, 0.5);
    engine().SetPaused(false);
    StepFrames(1, 0.1);
    EXPECT_NEAR(Time::unscaledTimeAsDouble(), 1.4, 1e-9) << "the real clock runs while paused";
    EXPECT_NEAR(Time::realtimeSinceStartupAsDouble(), 1.4, 1e-9);
    EXPECT_NEAR(Time::unscaledTimeSinceLaunchAsDouble(), 0.4, 1e-9);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(EngineTest, ScaledTimeFollowsTheTimeScale) {
    Time::SetTimeScale(0.5f);
    // Each step of 0.2 counts as 0.2 × 0.5 = 0.1 of scaled time, so two frames give 0.2 scaled and
    // 0.4 unscaled.
    StepFrames(2, 0.2);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    EXPECT_NEAR(Time::timeAsDouble(), 0.2, 1e-7);
    EXPECT_NEAR(Time::unscaledTimeAsDouble(), 0.4, 1e-9);
}

TEST_F(EngineTest, FramePacingSettingsAreKept) {
    EXPECT_EQ(engine().targetFrameRate(), -1);
    engine().SetTargetFrameRate(30);
    engine().SetVSync(0);
    EXPECT_EQ(engine().targetFrameRate(), 30);
    EXPECT_EQ(engine().vSyncCount(), 0);
}

TEST_F(EngineTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    int renders = 0;
    // The hook throws in frames 1 and 2 and is gone by frame 3, which gives two errors against
    // three renders. The id is kept because removal goes by it.
    const auto id = engine().AddStageHook(Stage::Input, [] { throw std::runtime_error("bad input"); });
    engine().AddStageHook(Stage::Render, [&] { ++renders; });
    StepFrames(2);
    engine().RemoveStageHook(id);
    StepFrames(1);
    EXPECT_EQ(renders, 3);
    EXPECT_EQ(log().Count(LogSeverity::Error), 2u);
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "bad input"));
}

// Each test gets its own engine; this one checks what tearing one down does.
TEST(EngineLifetime, DestroyingTheEngineDestroysItsObjectsAndClearsTheCurrentInstance) {
    // This switch belongs to the log and not to an engine, so it outlasts the engine below and has
    // to be turned back on at the end.
    Log::SetStderrEnabled(false);
    std::vector<std::string> out;
    Ref<GameObject> ref;
    DelayedCall call;
    {
        Engine engine;
        EXPECT_EQ(&Engine::Get(), &engine);
        // Only one engine may exist at a time. The refused constructor must also leave the first
        // one current, since the lines below go on using it.
        EXPECT_THROW(Engine second, std::logic_error);
        GameObject& o = GameObject::Create("o");
        o.AddComponent<Staged>(out);
        ref = o.ref();
        // Due after 1 s, but the only frame feeds 0.1 s, so the call is still pending when the
        // engine goes. Teardown must drop it without running it.
        call = Delay(1.0f, [&] { out.push_back("never"); });
        engine.Frame(0.1);
    }
    EXPECT_EQ(Engine::Current(), nullptr);
    EXPECT_THROW(Engine::Get(), std::logic_error);
    EXPECT_TRUE(ref.destroyed());
    EXPECT_FALSE(call.IsActive());
    EXPECT_THAT(out, ElementsAre("start", "update", "destroy"));

    // A second engine in the same process must start from zero, with no frame count, object or
    // active scene left over from the first.
    Engine fresh;
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(GameObject::Find("o"), nullptr);
    EXPECT_EQ(SceneManager::ActiveScene().buildIndex, -1);
    Log::SetStderrEnabled(true);
}

// A sink that fails on one entry: the log's own failure is the one thing that escapes the engine's
// callback boundaries, and so leaves a frame by an exception.
class FailingSink : public LogSink {
public:
    void Write(const LogEntry& entry) override {
        if (armed && entry.text.find("boom") != std::string::npos) {
            // Disarmed before the throw, so the sink fails once and accepts the same text in later
            // frames.
            armed = false;
            throw std::runtime_error("sink failed");
        }
    }
    bool armed = true;
};

class Thrower : public Component {
public:
    void Update() override {
        // Counted before the throw, so updates that fail are included.
        ++updates;
        throw std::runtime_error("boom");
    }
    int updates = 0;
};

// In frame 1 the component's "boom" is caught and logged, the sink throws on that entry, and this
// second exception leaves the frame. In frames 2 and 3 the sink is disarmed, so "boom" is only
// logged, and the count reaches 3.
TEST_F(EngineTest, AnExceptionEscapingAFrameDoesNotBreakTheFramesAfterIt) {
    auto sink = std::make_shared<FailingSink>();
    Log::AddSink(sink);
    Thrower& thrower = GameObject::Create("thrower").AddComponent<Thrower>();
    EXPECT_THROW(StepFrames(1), std::runtime_error);
    // The in-frame mark has to be cleared while the exception unwinds, not just on the normal way
    // out.
    EXPECT_FALSE(engine().inFrame());
    EXPECT_NO_THROW(StepFrames(2));
    EXPECT_EQ(thrower.updates, 3);
    Log::RemoveSink(sink);
}

TEST(MainThreadRecord, TheEngineRecordsItsThreadAndForgetsItWhenDestroyed) {
    auto onMainElsewhere = [] {
        // Starts as true, so the false expected below can only come from the other thread. The
        // join makes it safe to read the result and to let the thread hold a reference to this
        // local.
        bool result = true;
        std::thread([&] { result = OnMainThread(); }).join();
        return result;
    };
    EXPECT_FALSE(OnMainThread());
    // With no engine there is no recorded thread: the question "is this the main thread" is
    // answered no, yet the guard lets the caller through.
    EXPECT_TRUE(MainThreadOnly("no engine: anyone passes"));
    {
        Engine engine;
        EXPECT_TRUE(OnMainThread());
        EXPECT_FALSE(onMainElsewhere());
    }
    EXPECT_FALSE(OnMainThread());
    EXPECT_FALSE(onMainElsewhere());

    // An engine made on another thread makes that thread the main one.
    std::thread([] {
        // The engine is also destroyed on this thread, before the join, so the last check finds no
        // record left.
        Engine engine;
        EXPECT_TRUE(OnMainThread());
    }).join();
    EXPECT_FALSE(OnMainThread());
}

TEST(ResetRegistry, ResetAllRunsEveryRegisteredResetAndGoesOnPastAFailingOne) {
    Log::SetStderrEnabled(false);
    auto sink = std::make_shared<CaptureSink>();
    Log::AddSink(sink);
    // Static because the registered resets stay in the registry after the test returns; they must
    // not refer to locals.
    static int switchA = 0, switchB = 0;
    switchA = switchB = 1;
    ResetRegistry::Add("test switch A", [] { switchA = 0; });
    // Registrations last for the process: this one fails only once, so later tests see no error.
    static bool failOnce = true;
    // Placed between the two switches, so whichever way the list is walked, one switch is reset
    // after the throw.
    ResetRegistry::Add("test failing reset", [] {
        // The exchange clears the flag before the throw, so a later reset of the same process
        // passes quietly.
        if (std::exchange(failOnce, false)) {
            throw std::runtime_error("cannot reset");
        }
    });
    ResetRegistry::Add("test switch B", [] { switchB = 0; });
    ResetRegistry::ResetAll();
    EXPECT_EQ(switchA, 0);
    EXPECT_EQ(switchB, 0);
    EXPECT_TRUE(sink->Contains(LogSeverity::Error, "cannot reset"));
    const auto names = ResetRegistry::Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "test switch B"), names.end());
    Log::RemoveSink(sink);
    Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace platform
