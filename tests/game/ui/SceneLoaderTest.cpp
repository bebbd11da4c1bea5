/*
 * Drives the loading screen in chosen time steps: a LoadNextSceneAsync loads the following scene
 * and holds it until activation is asked for, and a LoadingBarAnimation fills an image and then
 * calls its listeners. A fixture builds the scene list, or MakeBar builds the bar; a test then
 * acts, advances time and reads counters, the active scene and the log. Call counts matter as much
 * as end results, because several requests or endings can meet in one load. The condition on the
 * active scene's name is checked against the same two scenes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "game/flow/IsASpecificScene.h"
#include "game/ui/LoadNextSceneAsync.h"
#include "game/ui/LoadingBarAnimation.h"
#include "mediation/MainThreadDispatcher.h"
#include "platform/assets/EventChannel.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"
#include "services/CV_Logs.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using platform::GameObject;
using platform::LogSeverity;
using platform::SceneManager;

// Compares whole log entries, so a longer text that merely contains the wanted one is not counted.
// This makes it stricter than the Contains checks used beside it.
size_t CountOf(const std::vector<std::string>& texts, std::string_view text) {
    return static_cast<size_t>(std::count(texts.begin(), texts.end(), std::string(text)));
}

// Scene 0 holds the loader, scene 1 takes kLoadSeconds to reach 0.9 and marks itself with an object.
class SceneLoaderTest : public platform::test::EngineFixture {
protected:
    // Frames of 1/8 s count the load's time exactly: four of them (the last one short by the scene
    // manager's rounding slack) bring the load to 0.4.
    static constexpr float kLoadSeconds = 1.125f;
    static constexpr double kExactFrame = 0.125;

    void SetUp() override {
        EngineFixture::SetUp();
        vora::MainThreadDispatcher::Create();
        SceneManager::SetBuildList(
            {{"01_Start",
              [this] {
                  GameObject& object = GameObject::Create("Loader");
                  loader = &object.AddComponent<LoadNextSceneAsync>();
                  // The listener is added as the component is created, so it is in place well
                  // before the 1.125 s load can end.
                  loader->onSceneLoaded.AddListener([this] { ++readyCalls; });
              }},
             {"02_Next", [] { GameObject::Create("NextSceneMarker"); }, kLoadSeconds}});
        SceneManager::LoadScene(0);
        // This frame is the first of the four that lead to 0.4: 4 × 0.125 s = 0.5 s, and 0.5 /
        // 1.125 × 0.9 = 0.4. Changing its length shifts the progress that the forty percent test
        // relies on.
        StepFrames(1, kExactFrame);
    }

    // Counts the recorded changes to the second scene. It stays at 0 unless WatchScenes was called
    // before the activation, because earlier changes are not in the list.
    int Activations() const {
        return static_cast<int>(std::count_if(scenes.begin(), scenes.end(),
                                              [](const std::string& name) { return name == "02_Next"; }));
    }

    void WatchScenes() {
        SceneManager::AddActiveSceneChanged(
            [this](const platform::Scene&, const platform::Scene& now) { scenes.push_back(now.name); });
    }

    LoadNextSceneAsync* loader = nullptr;
    int readyCalls = 0;
    std::vector<std::string> scenes;
};

// Activation is not asked for here, so even a second after the load's time the marker object must
// be absent: the scene's build callback has not run.
TEST_F(SceneLoaderTest, LoadsTheNextSceneHeldAndSaysOnceWhenItIsReady) {
    ASSERT_NE(loader->asyncLoad, nullptr);
    EXPECT_EQ(loader->asyncLoad->buildIndex(), 1);
    Advance(kLoadSeconds + 1.0);
    EXPECT_EQ(readyCalls, 1);
    EXPECT_EQ(CountOf(log().Texts(), "SCENE LOADER : NEXT SCENE IS READY!!!"), 1u);
    EXPECT_EQ(SceneManager::ActiveScene().name, "01_Start");
    EXPECT_EQ(GameObject::Find("NextSceneMarker"), nullptr);
}

TEST_F(SceneLoaderTest, ActivationAtFortyPercentWaitsWithWholeNumberTextThenActivatesOnce) {
    WatchScenes();
    StepFrames(2, kExactFrame);
    // SetUp already ran one exact frame, so this is the fourth. It is shortened by about a
    // millionth of a second, and the next line can then compare the progress with 0.4f exactly.
    StepFrames(1, kExactFrame - kLoadSeconds * 1e-6);
    ASSERT_EQ(loader->asyncLoad->progress(), 0.4f);
    loader->ActivateLoadedScene();
    StepFrames(1, kExactFrame);
    EXPECT_TRUE(log().Contains("SCENE LOADER : NEXT SCENE STILL NOT LOADED -> 40%"));
    // Contains matches part of a text, so this rejects a percentage printed with decimals anywhere
    // in the log.
    EXPECT_FALSE(log().Contains("40.0"));
    Advance(kLoadSeconds);
    EXPECT_EQ(SceneManager::ActiveScene().name, "02_Next");
    EXPECT_NE(GameObject::Find("NextSceneMarker"), nullptr);
    EXPECT_EQ(Activations(), 1);
    EXPECT_EQ(CountOf(log().Texts(), "SCENE LOADER : NEXT SCENE -> SHOW!!!!"), 1u);
}

// The three frames between the requests let the first wait get under way before the second
// replaces it. Two waits left running side by side would show up as a second activation.
TEST_F(SceneLoaderTest, AskingTwiceRestartsTheWaitAndStillActivatesOnce) {
    WatchScenes();
    loader->ActivateLoadedScene();
    StepFrames(3);
    loader->ActivateLoadedScene();
    Advance(kLoadSeconds + 1.0);
    EXPECT_EQ(Activations(), 1);
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
}

TEST_F(SceneLoaderTest, ConcurrentActivationAskedFromTwoThreadsActivatesOnce) {
    WatchScenes();
    std::thread first([this] { loader->ActivateLoadedScene(); });
    std::thread second([this] { loader->ActivateLoadedScene(); });
    // Both threads are joined before time advances, so both requests have been made by the first
    // frame that can act on them.
    first.join();
    second.join();
    Advance(kLoadSeconds + 1.0);
    EXPECT_EQ(Activations(), 1);
    EXPECT_EQ(SceneManager::ActiveScene().name, "02_Next");
}

TEST_F(SceneLoaderTest, DebugOffKeepsTheLoaderQuiet) {
    loader->debugON = false;
    loader->ActivateLoadedScene();
    Advance(kLoadSeconds + 1.0);
    EXPECT_EQ(SceneManager::ActiveScene().name, "02_Next");
    // The log is not cleared in this test, so the loop also covers what was written during SetUp,
    // before debugON was turned off.
    for (const std::string& text : log().Texts()) {
        EXPECT_EQ(text.find("SCENE LOADER"), std::string::npos) << text;
    }
}

class LastSceneLoaderTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        vora::MainThreadDispatcher::Create();
        // With a single scene in the list there is no index 1 to load, which is why asyncLoad
        // stays null in the test below.
        SceneManager::SetBuildList({{"01_Only", [this] {
                                         loader =
                                             &GameObject::Create("Loader").AddComponent<LoadNextSceneAsync>();
                                     }}});
        SceneManager::LoadScene(0);
        StepFrames(1);
    }
    LoadNextSceneAsync* loader = nullptr;
};

// The last scene has no next one: activation waits at 0 % and says why once, not every frame.
TEST_F(LastSceneLoaderTest, ActivationWithNoLoadCountsAsZeroWithOneError) {
    ASSERT_EQ(loader->asyncLoad, nullptr);
    // SetUp has already stepped a frame with nothing to load, so errors are counted from here
    // rather than from zero.
    const size_t errorsBefore = log().Count(LogSeverity::Error);
    loader->ActivateLoadedScene();
    StepFrames(5);
    EXPECT_EQ(log().Count(LogSeverity::Error), errorsBefore + 1);
    // Four texts in five frames is a lower bound: the waiting text repeats while the error above
    // may appear once.
    EXPECT_GE(CountOf(log().Texts(), "SCENE LOADER : NEXT SCENE STILL NOT LOADED -> 0%"), 4u);
    EXPECT_EQ(SceneManager::ActiveScene().name, "01_Only");
}

// The same condition objects are asked before and after the scene change and give opposite
// answers, so Call looks at the active scene each time instead of keeping its first result.
TEST_F(SceneLoaderTest, SceneConditionIsExactAndCaseSensitive) {
    const IsASpecificScene start("01_Start");
    const IsASpecificScene lower("01_start");
    const IsASpecificScene next("02_Next");
    EXPECT_TRUE(start.Call());
    EXPECT_FALSE(lower.Call());
    EXPECT_FALSE(next.Call());
    loader->ActivateLoadedScene();
    Advance(kLoadSeconds + 1.0);
    EXPECT_FALSE(start.Call());
    EXPECT_TRUE(next.Call());
}

// The bar on its own object; the channel stands for remote configuration's completion.
class LoadingBarTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The flag is static, so it is set for each test; several of them look for the bar's texts
        // in the log.
        cv::CV_Logs::debugLogs = true;
    }

    LoadingBarAnimation& MakeBar(float duration, bool withImage = true) {
        GameObject& object = GameObject::Create("LoadingBar");
        if (withImage) {
            image = &GameObject::Create("Fill", &object.transform()).AddComponent<platform::Image>();
        }
        // The object is inactive while the component is added and its fields are set. The bar
        // therefore starts with its image, duration, channel and listener in place; activating
        // earlier would let it run on unset fields.
        object.SetActive(false);
        LoadingBarAnimation& bar = object.AddComponent<LoadingBarAnimation>();
        if (withImage) {
            bar.fillBar = image;
        }
        bar.LoadingBarDuration = duration;
        bar.OnRemoteCongsLoaded = &remoteLoaded;
        bar.LoadNextScene.AddListener([this] { ++nextSceneCalls; });
        object.SetActive(true);
        return bar;
    }

    // Real time since the bar started (its Start runs in the first frame after creation).
    void RunTo(double seconds) {
        // Advances by the difference from the last target: RunTo(0.75) followed by RunTo(1.55)
        // adds 0.8 s. Targets must grow, and frames stepped directly are not counted in elapsed_.
        Advance(seconds - elapsed_);
        elapsed_ = seconds;
    }

    platform::EventChannel<> remoteLoaded;
    platform::Image* image = nullptr;
    int nextSceneCalls = 0;

private:
    double elapsed_ = 0.0;
};

TEST_F(LoadingBarTest, StagedFillReachesItsCheckpointsAndFiresOnce) {
    MakeBar(5.0f);
    StepFrames(1);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
    struct Checkpoint {
        double at;
        float fill;
        float tolerance;
    };
    // Read in whole frames, a frame or two off the time; the rest between 1.5 s and 2 s is flat,
    // so it reads exact.
    const Checkpoint checkpoints[] = {{0.75, 0.3f * (1.0f - std::cos(0.5f * 3.14159265f * 0.5f)), 0.015f},
                                      {1.55, 0.3f, 0.0f},
                                      {1.9, 0.3f, 0.0f},
                                      {3.5, 0.7f, 0.01f},
                                      {4.5, 0.85f, 0.01f},
                                      {5.4, 0.985f, 0.01f}};
    for (const Checkpoint& c : checkpoints) {
        RunTo(c.at);
        EXPECT_NEAR(image->fillAmount(), c.fill, c.tolerance + 1e-6f) << "at " << c.at;
        EXPECT_EQ(nextSceneCalls, 0) << "at " << c.at;
    }
    RunTo(5.6);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    EXPECT_EQ(nextSceneCalls, 1);
    EXPECT_TRUE(log().Contains("LoadingManager: exit from loading screen and go to next scene!!!"));
    EXPECT_TRUE(log().Contains("Loading bar : GO TO MAIN SCENE : Remote configs loaded ??? False"));
    RunTo(10.0);
    EXPECT_EQ(nextSceneCalls, 1);
}

TEST_F(LoadingBarTest, RemoteReadyMidwayFinishesFromTheCurrentFillInAThirdOfASecondOnce) {
    MakeBar(5.0f);
    StepFrames(1);
    RunTo(2.6);
    const float atRemote = image->fillAmount();
    ASSERT_GT(atRemote, 0.3f);
    ASSERT_LT(atRemote, 0.7f);
    remoteLoaded.Raise();
    EXPECT_TRUE(log().Contains("Loading bar : STOP PROGRESS BAR : Remote configs loaded!!!"));
    StepFrames(1);
    EXPECT_GE(image->fillAmount(), atRemote);
    EXPECT_LT(image->fillAmount(), 1.0f);
    // One frame was stepped after the event and 0.35 s follows, so slightly more than a third of a
    // second has passed.
    RunTo(2.95);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    EXPECT_EQ(nextSceneCalls, 1);
    // Eight seconds is beyond the staged bar's own end, so a count still at 1 shows that the event
    // stopped the staged run.
    RunTo(8.0);
    EXPECT_EQ(nextSceneCalls, 1);
}

// The event is handled even after the bar has finished, so listeners of LoadNextScene can be
// called twice for one bar.
TEST_F(LoadingBarTest, RemoteReadyAfterTheBarEndedRunsFromFullAndFiresAgain) {
    MakeBar(5.0f);
    StepFrames(1);
    RunTo(5.6);
    ASSERT_EQ(nextSceneCalls, 1);
    remoteLoaded.Raise();
    RunTo(6.0);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    EXPECT_EQ(nextSceneCalls, 2);
}

TEST_F(LoadingBarTest, DisabledBarDoesNotHearRemoteConfiguration) {
    LoadingBarAnimation& bar = MakeBar(5.0f);
    StepFrames(1);
    bar.SetEnabled(false);
    remoteLoaded.Raise();
    EXPECT_FALSE(log().Contains("STOP PROGRESS BAR"));
    bar.SetEnabled(true);
    remoteLoaded.Raise();
    EXPECT_TRUE(log().Contains("STOP PROGRESS BAR"));
    Advance(0.4);
    // Less than half a second has passed in this test, far too little for the staged run to end,
    // so the one call comes from the event.
    EXPECT_EQ(nextSceneCalls, 1);
}

TEST_F(LoadingBarTest, WithoutImageNothingFillsButRemoteReadyStillGoesOn) {
    MakeBar(5.0f, false);
    StepFrames(1);
    RunTo(8.0);
    EXPECT_EQ(nextSceneCalls, 0);
    remoteLoaded.Raise();
    // No frame is stepped after the event: without an image there is nothing to animate and the
    // listeners are called straight away.
    EXPECT_EQ(nextSceneCalls, 1);
}

TEST_F(LoadingBarTest, DurationThatIsNotFiniteFallsBackToFiveSecondsWithAnError) {
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        // The log and the counter are reset for each value, so the checks see just the bar made in
        // this pass.
        log().Clear();
        nextSceneCalls = 0;
        LoadingBarAnimation& bar = MakeBar(bad);
        StepFrames(1);
        EXPECT_EQ(log().Count(LogSeverity::Error), 1u);
        EXPECT_FLOAT_EQ(bar.LoadingBarDuration, 5.0f);
        // Advance is used instead of RunTo because elapsed_ would carry over from the previous
        // bar. The two steps bracket the end: no call at 5.4 s, one by 5.7 s.
        Advance(5.4);
        EXPECT_EQ(nextSceneCalls, 0);
        Advance(0.3);
        EXPECT_EQ(nextSceneCalls, 1);
        GameObject::Destroy(bar.gameObject());
        // Gives the destroyed bar a frame to go before the next pass creates its own.
        StepFrames(1);
    }
}

}  // namespace
}  // namespace game
