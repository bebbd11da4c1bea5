/*
 * Drives scene loads frame by frame and reads back the order of component callbacks, listener
 * calls and load progress. Markers and the scene-loaded listener append to one shared log, so a
 * single list comparison checks the order across objects and events. The fixture's build list has
 * two scenes, each building one object with a Marker; tests that need load times or other builders
 * replace that list. A direct load has taken effect when the call returns, while an asynchronous
 * one moves on as frames are stepped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

// Logs its object's name and, in Awake, the value it held at that moment, which shows whether a
// builder's settings arrived before Awake. The log belongs to the test and must outlive the
// component, since OnDestroy still writes to it.
class Marker : public Component {
public:
    explicit Marker(std::vector<std::string>& out) : out_(out) {}
    void Awake() override { out_.push_back(name() + ".Awake(" + std::to_string(value) + ")"); }
    void OnDestroy() override { out_.push_back(name() + ".OnDestroy"); }
    int value = 0;

private:
    std::vector<std::string>& out_;
};

class SceneTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Makes a scene builder for a name. The inner lambda copies the name because it runs at
        // load time, when SetUp's locals are gone.
        auto builder = [this](std::string name) {
            return [this, name] {
                GameObject& o = GameObject::Create(name + "Object");
                o.AddComponent<Marker>(out).value = 1;  // set before Awake: the builder runs in a build scope
            };
        };
        SceneManager::SetBuildList({{"00_Start", builder("start")}, {"01_Loading", builder("loading")}});
        SceneManager::AddSceneLoaded([this](const Scene& s) { out.push_back("loaded " + s.name); });
    }
    std::vector<std::string> out;
};

TEST_F(SceneTest, AHeldLoadStopsAtNinetyPercentUntilActivationIsAllowed) {
    SceneManager::LoadScene(0);
    // Drops the lines of the direct load, so whatever appears from here on comes from the
    // asynchronous one.
    out.clear();
    auto op = SceneManager::LoadSceneAsync(1);
    ASSERT_NE(op, nullptr);
    // The hold must be set before a frame is stepped, or the load could run through to activation.
    op->SetAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        StepFrames(1);
        progress.push_back(op->progress());
    }
    // A scene without a load time reaches the 0.9 mark in two frames, 0.45 each, then stays there
    // while held.
    EXPECT_THAT(progress, ElementsAre(0.45f, 0.9f, 0.9f, 0.9f, 0.9f));
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::ActiveScene().name, "00_Start");
    // While the load is held, the old scene is not torn down and the new one is not built.
    EXPECT_TRUE(out.empty());

    op->SetAllowSceneActivation(true);
    StepFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::ActiveScene(), (Scene{"01_Loading", 1}));
    // On activation the old scene's objects go first, then the new ones awake, and the loaded
    // listener hears of it last.
    EXPECT_THAT(out, ElementsAre("startObject.OnDestroy", "loadingObject.Awake(1)", "loaded 01_Loading"));
}

TEST_F(SceneTest, PersistentObjectsSurviveASceneLoadWithTheirChildren) {
    SceneManager::LoadScene(0);
    GameObject& keeper = GameObject::Create("keeper");
    GameObject& child = GameObject::Create("child", &keeper.transform());
    GameObject::DontDestroyOnLoad(child);  // marks the whole hierarchy
    // The Ref can still be asked after its object is gone; a plain reference could not be used
    // after the load.
    Ref<GameObject> startObject = GameObject::Find("startObject");
    out.clear();
    SceneManager::LoadScene(1);
    EXPECT_TRUE(startObject.destroyed());
    EXPECT_FALSE(keeper.ref().destroyed());
    EXPECT_FALSE(child.ref().destroyed());
    EXPECT_TRUE(keeper.persistent());
    // Checks a frame later too, so a destruction that was merely put off would show.
    StepFrames(1);
    EXPECT_EQ(GameObject::Find("keeper"), &keeper);
}

TEST_F(SceneTest, LoadsAreServedOneAtATimeInRequestOrder) {
    auto first = SceneManager::LoadSceneAsync(0);
    auto second = SceneManager::LoadSceneAsync(1);
    // Only the first load is held. The second is free to activate, so its zero progress below can
    // only come from waiting its turn.
    first->SetAllowSceneActivation(false);
    StepFrames(4);
    EXPECT_FLOAT_EQ(second->progress(), 0.0f) << "a held load holds the ones behind it";
    first->SetAllowSceneActivation(true);
    StepFrames(1);
    EXPECT_TRUE(first->isDone());
    // Three frames are enough for a load that has no load time and is not held.
    StepFrames(3);
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(SceneManager::ActiveScene().buildIndex, 1);
}

TEST_F(SceneTest, AnIndexOutsideTheBuildListIsRefusedWithAnError) {
    EXPECT_EQ(SceneManager::LoadSceneAsync(2), nullptr);
    SceneManager::LoadScene(-1);
    SceneManager::LoadScene("missing");
    // Each of the three refusals logs exactly one error, whether by index or by name; the
    // asynchronous call also returns null.
    EXPECT_EQ(log().Count(LogSeverity::Error), 3u);
    // No scene has been loaded in this test, so the index is still -1: a refused load leaves the
    // active scene alone.
    EXPECT_EQ(SceneManager::ActiveScene().buildIndex, -1);
    EXPECT_EQ(SceneManager::BuildIndexOf("01_Loading"), 1);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
}

TEST_F(SceneTest, ProgressFollowsTheScenesLoadTimeAndHoldsAtNinetyPercent) {
    // A scene may have no builder; the third field is its load time in seconds.
    SceneManager::SetBuildList({{"00_Start", nullptr}, {"01_Loading", nullptr, 1.0f}});
    auto op = SceneManager::LoadSceneAsync(1);
    op->SetAllowSceneActivation(false);
    std::vector<float> progress;
    for (int i = 0; i < 8; ++i) {
        StepFrames(1, 0.2);
        progress.push_back(op->progress());
    }
    // Progress is 0.9 x elapsed / load time: after one 0.2 s frame of a 1 s load it is 0.18, after
    // four 0.72, and from the fifth on it stays at 0.9.
    EXPECT_THAT(progress, ElementsAre(::testing::FloatNear(0.18f, 1e-5f), ::testing::FloatNear(0.36f, 1e-5f),
                                      ::testing::FloatNear(0.54f, 1e-5f), ::testing::FloatNear(0.72f, 1e-5f),
                                      0.9f, 0.9f, 0.9f, 0.9f));
    op->SetAllowSceneActivation(true);
    StepFrames(1);
    EXPECT_TRUE(op->isDone());

    // A load time is counted from the frame its load is first served, not from its request.
    SceneManager::SetBuildList({{"00_Start", nullptr, 0.5f}, {"01_Loading", nullptr, 0.5f}});
    auto held = SceneManager::LoadSceneAsync(0);
    auto behind = SceneManager::LoadSceneAsync(1);
    held->SetAllowSceneActivation(false);
    // Ten frames of 0.1 s are twice the second scene's load time, yet none of it counts while the
    // first is held.
    StepFrames(10, 0.1);
    EXPECT_FLOAT_EQ(behind->progress(), 0.0f);
    held->SetAllowSceneActivation(true);
    StepFrames(2, 0.1);  // activates the first, then serves the second for one frame
    // One 0.1 s frame of a 0.5 s load: 0.9 x 0.1 / 0.5 = 0.18.
    EXPECT_NEAR(behind->progress(), 0.18f, 1e-5f);
}

TEST_F(SceneTest, ActiveSceneChangedTellsThePreviousAndTheNewSceneBeforeSceneLoaded) {
    std::vector<std::string> seen;
    const auto id = SceneManager::AddActiveSceneChanged([&](const Scene& previous, const Scene& next) {
        seen.push_back(std::to_string(previous.buildIndex) + ":" + previous.name + " -> " + next.name);
        out.push_back("changed " + next.name);
    });
    SceneManager::LoadScene(0);
    auto op = SceneManager::LoadSceneAsync(1);
    StepFrames(3);
    ASSERT_TRUE(op->isDone());
    SceneManager::LoadScene(1);
    // Before the first load the previous scene has index -1 and an empty name. Loading the scene
    // that is already active is reported too, with the same scene on both sides.
    EXPECT_THAT(seen,
                ElementsAre("-1: -> 00_Start", "0:00_Start -> 01_Loading", "1:01_Loading -> 01_Loading"));
    // Each load keeps one order: old objects destroyed, new ones awake, active scene changed,
    // scene loaded. The first load has nothing to destroy.
    EXPECT_THAT(out, ElementsAre("startObject.Awake(1)", "changed 00_Start", "loaded 00_Start",
                                 "startObject.OnDestroy", "loadingObject.Awake(1)", "changed 01_Loading",
                                 "loaded 01_Loading", "loadingObject.OnDestroy", "loadingObject.Awake(1)",
                                 "changed 01_Loading", "loaded 01_Loading"));
    SceneManager::RemoveActiveSceneChanged(id);
    SceneManager::LoadScene(0);
    EXPECT_EQ(seen.size(), 3u);
}

// A listener that waits for one scene unsubscribes from inside its callback; a listener it removes
// in the same pass is not called any more.
TEST_F(SceneTest, ActiveSceneChangedListenersMayRemoveThemselvesAndOthers) {
    std::vector<std::string> calls;
    // Declared ahead of the listeners, which capture them by reference: an id is known only once
    // its Add call has returned.
    SceneManager::CallbackId self = 0, other = 0;
    self = SceneManager::AddActiveSceneChanged([&](const Scene&, const Scene& next) {
        calls.push_back("self " + next.name);
        SceneManager::RemoveActiveSceneChanged(self);
        // The other listener was added later, so it is still waiting for its turn in this pass
        // when it is removed.
        SceneManager::RemoveActiveSceneChanged(other);
    });
    other =
        SceneManager::AddActiveSceneChanged([&](const Scene&, const Scene&) { calls.push_back("other"); });
    SceneManager::LoadScene(0);
    SceneManager::LoadScene(1);
    // One line for two loads: self was gone after the first, and other was never called.
    EXPECT_THAT(calls, ElementsAre("self 00_Start"));
}

// A service that must exist once: the first instance stays across loads, a later copy destroys its
// own object from its Awake. The copy must never start or update, whether its scene was built inside
// a frame (asynchronous activation) or outside one (a direct load).
class Singleton : public Component {
public:
    Singleton(std::vector<std::string>& out, Ref<Singleton>& instance, std::string label)
        : out_(out), instance_(instance), label_(std::move(label)) {}
    void Awake() override {
        Note("Awake");
        // A copy logs its Awake, then destroys its object and returns before it can take over the
        // instance or become persistent.
        if (instance_) {
            GameObject::Destroy(gameObject());
            return;
        }
        instance_ = Ref<Singleton>(*this);
        GameObject::DontDestroyOnLoad(gameObject());
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) { out_.push_back(label_ + "." + what); }
    // Log and instance are shared by reference between the first object and its copies, so both
    // must outlive them.
    std::vector<std::string>& out_;
    Ref<Singleton>& instance_;
    std::string label_;
};

TEST_F(SceneTest, ADuplicateThatDestroysItselfInAwakeNeverStartsNorUpdates) {
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "built inside a frame" : "built outside a frame");
        Ref<Singleton> instance;
        int made = 0;
        // Both scenes use this builder, so the first load makes "first" and the second makes
        // "copy". It captures locals of this pass by reference and must not run once the pass is
        // over.
        auto builder = [&] {
            GameObject::Create("service").AddComponent<Singleton>(out, instance,
                                                                  made++ == 0 ? "first" : "copy");
        };
        SceneManager::SetBuildList({{"00_Start", builder}, {"01_Loading", builder}});
        SceneManager::LoadScene(0);
        // Lets the first instance settle before the log is cleared.
        StepFrames(2);
        out.clear();
        if (async) {
            SceneManager::LoadSceneAsync(1);
        } else {
            SceneManager::LoadScene(1);
        }
        // Leaves room for the asynchronous load to activate and for a copy that wrongly survived
        // to start and update.
        StepFrames(4);
        std::vector<std::string> copy;
        for (const auto& line : out) {
            // A prefix test: rfind from position 0 can match only at the start of the line. The
            // first instance's own updates are left out this way.
            if (line.rfind("copy.", 0) == 0) {
                copy.push_back(line);
            }
        }
        // Destroying the object from Awake does not cut the callbacks short: OnEnable still
        // follows, then OnDisable and OnDestroy pair up with it.
        EXPECT_THAT(copy, ElementsAre("copy.Awake", "copy.OnEnable", "copy.OnDisable", "copy.OnDestroy"));
        ASSERT_TRUE(instance);
        // The instance survives scene loads, so it has to be destroyed by hand, with a frame to
        // carry that out, or the next pass would begin with a leftover service.
        GameObject::Destroy(instance->gameObject());
        StepFrames(1);
        out.clear();
    }
}

TEST_F(SceneTest, ResourcesGiveTheTemplateRegisteredAtAPath) {
    Resources::Register("Prefabs/FairPlay", [this](GameObject& o) {
        o.SetName("FairPlay");
        o.AddComponent<Marker>(out).value = 3;
    });
    ASSERT_TRUE(Resources::Has("Prefabs/FairPlay"));
    const Prefab prefab = Resources::Load("Prefabs/FairPlay");
    ASSERT_TRUE(prefab);
    Instantiate(prefab);
    Instantiate(prefab);
    // The registered function ran for each instance and set the value before Awake: two objects,
    // both logging 3.
    EXPECT_THAT(out, ElementsAre("FairPlay.Awake(3)", "FairPlay.Awake(3)"));

    // An unknown path gives an empty prefab, and the warning names the path.
    EXPECT_FALSE(Resources::Load("Prefabs/Missing"));
    EXPECT_FALSE(Resources::Has("Prefabs/Missing"));
    EXPECT_TRUE(log().Contains(LogSeverity::Warning, "'Prefabs/Missing'"));
}

}  // namespace
}  // namespace platform
