#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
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

class Staged : public Component {
public:
    explicit Staged(std::vector<std::string>& out) : out_(out) {}
    void Start() override {
        out_.push_back("start");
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
    SceneManager::SetBuildList({{"next", [&] { out.push_back("scene"); }}});
    engine().AddStageHook(Stage::Render, [&] { out.push_back("render"); });
    engine().AddStageHook(Stage::Input, [&] { out.push_back("input"); });
    GameObject& o = GameObject::Create("o");
    Staged& staged = o.AddComponent<Staged>(out);
    StepFrames(1);
    EXPECT_THAT(out, ElementsAre("input", "start", "update", "render"));
    out.clear();

    // Armed in frame 1, all due in frame 2.
    float value = 0.0f;
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.01f).OnComplete([&] {
        out.push_back("tween");
    });
    Delay(0.01f, [&] { out.push_back("call"); });
    SceneManager::LoadSceneAsync(0);
    StepFrames(1);
    GameObject::Destroy(staged);
    StepFrames(2);  // the load reaches 0.9 over two frames and activates in the third
    EXPECT_THAT(out, ElementsAre("input", "update", "routine", "tween", "call", "render",  // frame 2
                                 "input", "update", "render", "destroy",                   // frame 3
                                 "input", "scene", "render"));                             // frame 4
}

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
    Log::SetStderrEnabled(false);
    std::vector<std::string> out;
    Ref<GameObject> ref;
    DelayedCall call;
    {
        Engine engine;
        EXPECT_EQ(&Engine::Get(), &engine);
        EXPECT_THROW(Engine second, std::logic_error);
        GameObject& o = GameObject::Create("o");
        o.AddComponent<Staged>(out);
        ref = o.ref();
        call = Delay(1.0f, [&] { out.push_back("never"); });
        engine.Frame(0.1);
    }
    EXPECT_EQ(Engine::Current(), nullptr);
    EXPECT_THROW(Engine::Get(), std::logic_error);
    EXPECT_TRUE(ref.destroyed());
    EXPECT_FALSE(call.IsActive());
    EXPECT_THAT(out, ElementsAre("start", "update", "destroy"));

    Engine fresh;
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(GameObject::Find("o"), nullptr);
    EXPECT_EQ(SceneManager::ActiveScene().buildIndex, -1);
    Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace platform
