#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Journal = std::shared_ptr<std::vector<std::string>>;

// Writes "<label>.<callback>" for every callback, and runs an optional action inside one of them.
class Probe : public Component {
public:
    // The journal is held by shared pointer, so probes destroyed late, even during the engine's
    // teardown, still have a place to write.
    Probe(Journal journal, std::string label) : journal_(std::move(journal)), label_(std::move(label)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }

    // Runs inside the named callback, after it was noted.
    std::string actIn;
    // Runs each time the chosen callback comes round, not just once; a test that wants a single
    // run has to guard against repeats itself.
    std::function<void(Probe&)> action;
    int field = 0;  // set by builders; Awake sees it
    // The start value of -1 tells "Awake has not run" apart from "Awake ran and saw the default
    // 0".
    int fieldSeenInAwake = -1;

private:
    void Note(const char* what) {
        // Turned into a string because comparing two character pointers would compare addresses.
        // The field is copied before the action runs, so the action cannot change what Awake is
        // said to have seen.
        if (std::string(what) == "Awake") {
            fieldSeenInAwake = field;
        }
        journal_->push_back(label_ + "." + what);
        // The line is already in the journal at this point, so it stays there even if the action
        // throws, and anything the action causes is listed after it.
        if (action && actIn == what) {
            action(*this);
        }
    }
    Journal journal_;
    std::string label_;
};

// Notes its enabling and disabling; it has nothing to do each frame (no Update of its own).
class Still : public Component {
public:
    Still(Journal journal, std::string label) : journal_(std::move(journal)), label_(std::move(label)) {}
    void OnEnable() override { journal_->push_back(label_ + ".OnEnable"); }
    void OnDisable() override { journal_->push_back(label_ + ".OnDisable"); }

private:
    Journal journal_;
    std::string label_;
};

class LifecycleTest : public test::EngineFixture {
protected:
    Journal journal = std::make_shared<std::vector<std::string>>();
    // Swaps an empty vector into the shared object and returns the old lines. The probes keep
    // pointing to the same journal.
    std::vector<std::string> Take() { return std::exchange(*journal, {}); }
    // Outside a build scope and on an active object, Awake and OnEnable have already run when this
    // returns, so an action set afterwards misses them.
    Probe& Add(GameObject& o, const std::string& label) { return o.AddComponent<Probe>(journal, label); }
};

TEST_F(LifecycleTest, AwakeAndOnEnableRunInsideAddComponentAndStartBeforeFirstUpdate) {
    GameObject& o = GameObject::Create("o");
    Add(o, "a");
    EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable"));
    StepFrames(2);
    EXPECT_THAT(Take(), ElementsAre("a.Start", "a.Update", "a.Update"));
}

TEST_F(LifecycleTest, UpdateRunsInCreationOrderAndNewComponentsWaitForTheirStart) {
    GameObject& first = GameObject::Create("first");
    GameObject& second = GameObject::Create("second");
    // The object made second gets its component first. The expected "b" before "a" shows that the
    // order follows the creation of components, not of their objects.
    Add(second, "b");
    Probe& a = Add(first, "a");
    a.actIn = "Update";
    a.action = [this](Probe& self) {
        // Only the first update makes an object. Without the check each frame would add another
        // "c" probe and the second comparison would fail.
        if (self.field++ == 0) {
            Add(GameObject::Create("late"), "c");
        }
    };
    Take();
    StepFrames(1);
    // The new component wakes at once, inside a.Update, but its Start and first Update wait for
    // the next frame.
    EXPECT_THAT(Take(), ElementsAre("b.Start", "a.Start", "b.Update", "a.Update", "c.Awake", "c.OnEnable"));
    StepFrames(1);
    EXPECT_THAT(Take(), ElementsAre("c.Start", "b.Update", "a.Update", "c.Update"));
}

TEST_F(LifecycleTest, DeactivatingTheObjectDuringAwakeStopsOnEnableAndStartUntilReactivated) {
    GameObject& o = GameObject::Create("o");
    o.SetActive(false);
    Probe& q = Add(o, "q");
    Add(o, "r");
    EXPECT_THAT(Take(), IsEmpty()) << "no Awake on an inactive object";
    // Possible only because the object is inactive and Awake is still to come.
    q.actIn = "Awake";
    q.action = [](Probe& self) { self.gameObject().SetActive(false); };
    o.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("q.Awake")) << "r stays asleep: its object went inactive again";
    StepFrames(1);
    EXPECT_THAT(Take(), IsEmpty());

    // Awake has already run for q and does not run again, so the second activation gives it
    // OnEnable alone, while r gets its first Awake.
    q.action = nullptr;
    o.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("q.OnEnable", "r.Awake", "r.OnEnable"));
    StepFrames(1);
    EXPECT_THAT(Take(), ElementsAre("q.Start", "r.Start", "q.Update", "r.Update"));
}

TEST_F(LifecycleTest, BuildScopeDefersAwakeUntilTheBuilderHasSetFields) {
    Probe* probe = nullptr;
    {
        // While the scope is open nothing wakes; closing it wakes the objects. The inner block
        // exists to set that moment, before the comparison.
        BuildScope scope;
        GameObject& o = GameObject::Create("built");
        probe = &Add(o, "a");
        probe->field = 7;
        GameObject& child = GameObject::Create("child", &o.transform());
        Add(child, "b");
        EXPECT_THAT(*journal, IsEmpty());
    }
    EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"));
    EXPECT_EQ(probe->fieldSeenInAwake, 7);
}

TEST_F(LifecycleTest, InstantiateRunsThePrefabBuilderBeforeAwake) {
    GameObject& parent = GameObject::Create("parent");
    const Prefab prefab = [this](GameObject& o) {
        o.SetName("piece");
        o.transform().SetLocalPosition({1, 2, 3});
        // Set after the component is added and still seen by Awake, since Instantiate holds the
        // waking back until the builder returns.
        Add(o, "p").field = 5;
    };
    GameObject& made = Instantiate(prefab, &parent.transform());
    EXPECT_EQ(made.name(), "piece");
    EXPECT_EQ(made.transform().parent(), &parent.transform());
    EXPECT_EQ(made.GetComponent<Probe>()->fieldSeenInAwake, 5);
    EXPECT_THAT(Take(), ElementsAre("p.Awake", "p.OnEnable"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndAndRunsOnDisableThenOnDestroy) {
    GameObject& o = GameObject::Create("o");
    GameObject& child = GameObject::Create("child", &o.transform());
    Probe& a = Add(o, "a");
    Add(child, "c");
    Ref<GameObject> ref = o.ref();
    Ref<Probe> childProbe = *child.GetComponent<Probe>();
    // Gets Awake, OnEnable and Start out of the way, so the next slice holds only the frame with
    // the request.
    StepFrames(1);
    Take();

    a.actIn = "Update";
    a.action = [](Probe& self) { GameObject::Destroy(self.gameObject()); };
    StepFrames(1);
    // Destruction goes through the whole tree once per callback: first OnDisable for parent and
    // child, then OnDestroy for both.
    EXPECT_THAT(Take(), ElementsAre("a.Update", "c.Update", "a.OnDisable", "c.OnDisable", "a.OnDestroy",
                                    "c.OnDestroy"))
        << "the child still updates in the frame of the request";
    EXPECT_TRUE(ref.destroyed());
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(childProbe.destroyed());
    EXPECT_EQ(GameObject::Find("o"), nullptr);
    StepFrames(1);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(LifecycleTest, RefBeforeTheFrameEndStillReachesTheObject) {
    GameObject& o = GameObject::Create("o");
    Ref<GameObject> ref = o.ref();
    GameObject::Destroy(o);
    GameObject::Destroy(o);  // twice is harmless
    EXPECT_EQ(ref.get(), &o);
    EXPECT_FALSE(ref.destroyed());
    StepFrames(1);
    EXPECT_TRUE(ref.destroyed());

    // An empty reference is its own state: it reports none, but not destroyed, because it never
    // pointed to an object. A reference to a dead object is the reverse case and compares unequal
    // to it.
    Ref<GameObject> none;
    EXPECT_TRUE(none.none());
    EXPECT_FALSE(none.destroyed());
    EXPECT_NE(none, ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    GameObject& o = GameObject::Create("o");
    Probe& a = Add(o, "a");
    Add(o, "b");
    StepFrames(1);
    Take();
    Ref<Probe> ref = a;
    // Requested between frames, so "a" still gets one more Update before its callbacks at the end
    // of that frame.
    GameObject::Destroy(a);
    StepFrames(1);
    EXPECT_THAT(Take(), ElementsAre("a.Update", "b.Update", "a.OnDisable", "a.OnDestroy"));
    EXPECT_TRUE(ref.destroyed());
    EXPECT_FALSE(o.ref().destroyed());
    EXPECT_EQ(o.GetComponents<Probe>().size(), 1u);
}

TEST_F(LifecycleTest, DisablingStopsUpdatesAndEnablingResumesThem) {
    GameObject& o = GameObject::Create("o");
    Probe& a = Add(o, "a");
    StepFrames(1);
    Take();
    a.SetEnabled(false);
    StepFrames(1);
    a.SetEnabled(true);
    StepFrames(1);
    o.SetActive(false);
    StepFrames(1);
    // The frame spent disabled adds no line, and neither does the last one with the object
    // inactive. Start is absent after the second OnEnable, since it already ran in the first
    // frame.
    EXPECT_THAT(Take(), ElementsAre("a.OnDisable", "a.OnEnable", "a.Update", "a.OnDisable"));
    EXPECT_FALSE(a.isActiveAndEnabled());
}

TEST_F(LifecycleTest, ADisabledComponentStartsOnlyOnceEnabled) {
    GameObject& o = GameObject::Create("o");
    o.SetActive(false);
    Probe& a = Add(o, "a");
    a.SetEnabled(false);
    o.SetActive(true);
    StepFrames(1);
    // Awake depends on the object being active, not on the component being enabled; OnEnable and
    // Start need both.
    EXPECT_THAT(Take(), ElementsAre("a.Awake"));
    a.SetEnabled(true);
    StepFrames(1);
    EXPECT_THAT(Take(), ElementsAre("a.OnEnable", "a.Start", "a.Update"));
}

// The stages walk lists that their own callbacks change. Each case lets one component change
// others (or itself) from inside its Update, and checks that the frame still calls exactly what a
// walk over all components in creation order calls: a later component changed before its turn
// follows the change, an earlier one only from the next frame on, and nothing runs twice.
TEST_F(LifecycleTest, EnablingAndDisablingDuringUpdateFollowCreationOrder) {
    using Probes = std::vector<Probe*>;
    struct Case {
        const char* name;
        std::function<void(Probes&)> before;  // after the first frame, before the change
        size_t actor;
        std::function<void(Probes&)> change;
        std::vector<std::string> frame, next;
    };
    const auto off = [](size_t i) { return [i](Probes& p) { p[i]->SetEnabled(false); }; };
    const auto on = [](size_t i) { return [i](Probes& p) { p[i]->SetEnabled(true); }; };
    const std::vector<Case> cases = {
        {"a later one disabled",
         nullptr,
         1,
         off(3),
         {"a.Update", "b.Update", "d.OnDisable", "c.Update"},
         {"a.Update", "b.Update", "c.Update"}},
        {"an earlier one disabled",
         nullptr,
         1,
         off(0),
         {"a.Update", "b.Update", "a.OnDisable", "c.Update", "d.Update"},
         {"b.Update", "c.Update", "d.Update"}},
        {"a later one enabled",
         off(3),
         1,
         on(3),
         {"a.Update", "b.Update", "d.OnEnable", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
        {"an earlier one enabled",
         off(0),
         2,
         on(0),
         {"b.Update", "c.Update", "a.OnEnable", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
        {"itself disabled and enabled again",
         nullptr,
         1,
         [](Probes& p) {
             p[1]->SetEnabled(false);
             p[1]->SetEnabled(true);
         },
         {"a.Update", "b.Update", "b.OnDisable", "b.OnEnable", "c.Update", "d.Update"},
         {"a.Update", "b.Update", "c.Update", "d.Update"}},
        {"an earlier one disabled and a later one enabled",
         off(3),
         2,
         [](Probes& p) {
             p[0]->SetEnabled(false);
             p[3]->SetEnabled(true);
         },
         {"a.Update", "b.Update", "c.Update", "a.OnDisable", "d.OnEnable", "d.Update"},
         {"b.Update", "c.Update", "d.Update"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Probes probes;
        for (const char* label : {"a", "b", "c", "d"}) {
            probes.push_back(&Add(GameObject::Create(label), label));
        }
        StepFrames(1);
        if (k.before) {
            k.before(probes);
        }
        Take();
        probes[k.actor]->actIn = "Update";
        probes[k.actor]->action = [&](Probe&) {
            probes[k.actor]->action = nullptr;
            k.change(probes);
        };
        StepFrames(1);
        EXPECT_THAT(Take(), ::testing::ElementsAreArray(k.frame));
        StepFrames(1);
        EXPECT_THAT(Take(), ::testing::ElementsAreArray(k.next));
        for (Probe* p : probes) {
            GameObject::Destroy(p->gameObject());
        }
        StepFrames(1);
        Take();
    }
}

// Components without an Update of their own, between those with one, are called no more after their
// first frame; every frame still calls each Update once, in creation order, also when still ones are
// disabled and enabled again from an Update, and when a new one with an Update comes after them.
TEST_F(LifecycleTest, ComponentsWithoutAnUpdateLeaveTheOthersUpdatingInCreationOrder) {
    Add(GameObject::Create("a"), "a");
    Still& s1 = GameObject::Create("s1").AddComponent<Still>(journal, "s1");
    GameObject::Create("s2").AddComponent<Still>(journal, "s2");
    Probe& b = Add(GameObject::Create("b"), "b");
    Still& s3 = GameObject::Create("s3").AddComponent<Still>(journal, "s3");
    Add(GameObject::Create("c"), "c");
    StepFrames(1);
    EXPECT_THAT(Take(), ElementsAre("a.Awake", "a.OnEnable", "s1.OnEnable", "s2.OnEnable", "b.Awake",
                                    "b.OnEnable", "s3.OnEnable", "c.Awake", "c.OnEnable", "a.Start",
                                    "b.Start", "c.Start", "a.Update", "b.Update", "c.Update"));
    StepFrames(2);
    EXPECT_THAT(Take(), ElementsAre("a.Update", "b.Update", "c.Update", "a.Update", "b.Update", "c.Update"));

    b.actIn = "Update";
    bool changed = false;
    b.action = [&](Probe&) {
        if (std::exchange(changed, true)) {
            return;
        }
        s3.SetEnabled(false);
        s3.SetEnabled(true);
        s1.gameObject().SetActive(false);
        s1.gameObject().SetActive(true);
        Add(GameObject::Create("d"), "d");
    };
    StepFrames(1);
    EXPECT_THAT(Take(), ElementsAre("a.Update", "b.Update", "s3.OnDisable", "s3.OnEnable", "s1.OnDisable",
                                    "s1.OnEnable", "d.Awake", "d.OnEnable", "c.Update"));
    StepFrames(2);
    EXPECT_THAT(Take(), ElementsAre("d.Start", "a.Update", "b.Update", "c.Update", "d.Update", "a.Update",
                                    "b.Update", "c.Update", "d.Update"));
}

// A component enabled that has never started waits for the next Start stage when it is enabled
// from an Update, and starts in the same stage when a Start creates or enables it ahead of the walk;
// one enabled behind the walk starts a frame later.
TEST_F(LifecycleTest, ComponentsAddedOrEnabledDuringStartOrUpdateStartBeforeTheirFirstUpdate) {
    GameObject& first = GameObject::Create("first");
    GameObject& second = GameObject::Create("second");
    Probe& a = Add(first, "a");
    Probe& b = Add(second, "b");
    Probe& c = Add(GameObject::Create("third"), "c");
    c.SetEnabled(false);
    a.actIn = "Start";
    a.action = [this](Probe&) { Add(GameObject::Create("made"), "x"); };
    b.actIn = "Start";
    b.action = [&c](Probe&) { c.SetEnabled(true); };
    Take();
    StepFrames(1);
    EXPECT_THAT(Take(), ElementsAre("a.Start", "x.Awake", "x.OnEnable", "b.Start", "c.OnEnable", "c.Start",
                                    "x.Start", "a.Update", "b.Update", "c.Update", "x.Update"));

    Probe& d = Add(GameObject::Create("fourth"), "d");
    d.SetEnabled(false);
    c.actIn = "Start";
    c.action = nullptr;
    b.actIn = "Update";
    b.action = [&d, &a](Probe& self) {
        self.action = nullptr;
        d.SetEnabled(true);
        a.SetEnabled(false);
        a.SetEnabled(true);
    };
    Take();
    StepFrames(2);
    EXPECT_THAT(Take(), ElementsAre("a.Update", "b.Update", "d.OnEnable", "a.OnDisable", "a.OnEnable",
                                    "c.Update", "x.Update", "d.Start", "a.Update", "b.Update", "c.Update",
                                    "x.Update", "d.Update"));
}

// The object "below" is active itself but sits under an inactive parent, so switching the root off
// and on changes nothing for it and its probe stays silent.
TEST_F(LifecycleTest, ParentActivationReachesOnlyChildrenThatAreActiveThemselves) {
    GameObject& root = GameObject::Create("root");
    GameObject& on = GameObject::Create("on", &root.transform());
    GameObject& off = GameObject::Create("off", &root.transform());
    GameObject& below = GameObject::Create("below", &off.transform());
    off.SetActive(false);
    Add(on, "on");
    Add(off, "off");
    Add(below, "below");
    Take();
    root.SetActive(false);
    root.SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("on.OnDisable", "on.OnEnable"));
    EXPECT_FALSE(below.activeInHierarchy());
    EXPECT_TRUE(below.activeSelf());
}

// Each callback is a boundary: one that throws is logged as an error, and the rest of the frame
// (here: the other component) goes on.
TEST_F(LifecycleTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    // Each pass makes a fresh pair of objects, lets one callback of the first throw, and expects
    // the second to miss no frame.
    for (const char* callback : {"Awake", "OnEnable", "Start", "Update", "OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(callback);
        log().Clear();
        Take();
        GameObject& o = GameObject::Create("thrower");
        GameObject& other = GameObject::Create("other");
        // A lambda called on the spot, so that the build scope closes only after the action is in
        // place. Otherwise Awake and OnEnable would run before there was anything to throw.
        Probe& p = [&]() -> Probe& {
            BuildScope scope;
            Probe& made = Add(o, "t");
            made.actIn = callback;
            // The flag lives in the lambda and is set before the throw, so a callback that comes
            // every frame, such as Update, still gives exactly one error.
            made.action = [thrown = false](Probe&) mutable {
                if (!std::exchange(thrown, true)) {
                    throw std::runtime_error("boom");
                }
            };
            Add(other, "x");
            return made;
        }();
        // These two frames cover the throws from Start and Update; the destroying frame after them
        // covers OnDisable and OnDestroy. Together that makes three updates for "x".
        StepFrames(2);
        GameObject::Destroy(o);
        StepFrames(1);
        (void)p;
        const auto lines = Take();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "x.Update"), 3);
        EXPECT_EQ(log().Count(LogSeverity::Error), 1u);
        EXPECT_TRUE(log().Contains(LogSeverity::Error, "boom"));
        EXPECT_TRUE(log().Contains(LogSeverity::Error, callback));
        // Removed so that it does not update in the next pass. Its last lines are thrown away by
        // the Take at the top of the loop.
        GameObject::Destroy(other);
        StepFrames(1);
    }
}

TEST_F(LifecycleTest, PauseAndQuitReachWokenComponentsOfActiveObjects) {
    GameObject& o = GameObject::Create("o");
    GameObject& hidden = GameObject::Create("hidden");
    Add(o, "a");
    // Made inactive before the probe is added, so "h" never wakes and gets neither the pause nor
    // the quit notice.
    hidden.SetActive(false);
    Add(hidden, "h");
    std::vector<std::string> handlers;
    engine().AddPauseHandler([&](bool paused) { handlers.push_back(paused ? "paused" : "resumed"); });
    engine().AddQuitHandler([&] { handlers.push_back("quit"); });
    Take();
    engine().SetPaused(true);
    engine().SetPaused(true);  // no change, no notice
    engine().SetPaused(false);
    engine().Quit();
    // A second request to quit is ignored as well: the component and the handler each hear of it
    // once.
    engine().Quit();
    EXPECT_THAT(Take(), ElementsAre("a.Pause(true)", "a.Pause(false)", "a.Quit"));
    EXPECT_THAT(handlers, ElementsAre("paused", "resumed", "quit"));
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(LifecycleTest, GetComponentsSearchTheHierarchyInOrder) {
    GameObject& root = GameObject::Create("root");
    GameObject& a = GameObject::Create("a", &root.transform());
    GameObject& b = GameObject::Create("b", &root.transform());
    Probe& pa = Add(a, "pa");
    Probe& pb = Add(b, "pb");
    Probe& pb2 = Add(b, "pb2");
    EXPECT_EQ(root.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &pa);
    EXPECT_THAT(root.GetComponentsInChildren<Probe>(), ElementsAre(&pa, &pb, &pb2));
    // With "a" inactive, the single search moves on to the first active match, while passing true
    // still brings back the inactive one in its place.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &pb);
    EXPECT_THAT(root.GetComponentsInChildren<Probe>(true), ElementsAre(&pa, &pb, &pb2));
    EXPECT_EQ(GameObject::Find("a"), nullptr) << "Find skips inactive objects";
    EXPECT_EQ(GameObject::Find("b"), &b);
}

// A pool or a gallery that instantiates its cells from its Awake, while the scene around it is
// still waking: the cells must be awake when Instantiate returns, and the pool's own OnEnable and the
// scene objects after it must not run inside that Awake.
TEST_F(LifecycleTest, InstantiateInAnAwakeDuringABuildWakesOnlyItsOwnObjectsBeforeItReturns) {
    {
        BuildScope scope;
        Probe& pool = Add(GameObject::Create("pool"), "pool");
        pool.actIn = "Awake";
        pool.action = [this](Probe&) {
            GameObject& cell = Instantiate([this](GameObject& o) {
                Add(o, "cell");
                GameObject& inner = GameObject::Create("inner", &o.transform());
                Add(inner, "inner");
            });
            // The field keeps its default 0, so a seen value of 0 means the cell's Awake has run,
            // and -1 would mean it is still waiting.
            journal->push_back(cell.GetComponent<Probe>()->fieldSeenInAwake == 0 ? "cell awake on return"
                                                                                 : "cell asleep on return");
        };
        // Still created before any cell, because the pool's action does not run until the scope
        // closes.
        Add(GameObject::Create("later"), "later");
    }
    EXPECT_THAT(Take(),
                ElementsAre("pool.Awake", "cell.Awake", "cell.OnEnable", "inner.Awake", "inner.OnEnable",
                            "cell awake on return", "pool.OnEnable", "later.Awake", "later.OnEnable"));
    StepFrames(1);
    // Creation order: "later" was made by the builder, before the pool woke and made its cells.
    EXPECT_THAT(Take(), ElementsAre("pool.Start", "later.Start", "cell.Start", "inner.Start", "pool.Update",
                                    "later.Update", "cell.Update", "inner.Update"));
}

// A builder that instantiates prefabs keeps one scope: its objects wake together, in creation order,
// when the outer scope closes.
TEST_F(LifecycleTest, InstantiateInsideABuilderJoinsTheOpenScope) {
    {
        BuildScope scope;
        Add(GameObject::Create("first"), "first");
        // No waking happens here, unlike outside a scope, where Instantiate returns objects that
        // are already awake.
        Instantiate([this](GameObject& o) { Add(o, "piece"); });
        Add(GameObject::Create("last"), "last");
        EXPECT_THAT(*journal, IsEmpty());
    }
    EXPECT_THAT(Take(), ElementsAre("first.Awake", "first.OnEnable", "piece.Awake", "piece.OnEnable",
                                    "last.Awake", "last.OnEnable"));
}

// Adding a component from the destroy callbacks of the object being destroyed used to grow the list
// the destroy loop was walking.
TEST_F(LifecycleTest, AddComponentOnAnObjectBeingDestroyedIsRefused) {
    for (const char* callback : {"OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(callback);
        log().Clear();
        GameObject& o = GameObject::Create("dying");
        Probe& p = Add(o, "p");
        // Declared outside the action so that it can be examined after the frame, when the
        // component added too late must read as destroyed.
        Ref<Probe> added;
        p.actIn = callback;
        // The call still hands back a component, so the caller has a valid reference to use here,
        // but it gets no Awake and the attempt is logged as an error.
        p.action = [&](Probe& self) { added = Add(self.gameObject(), "added"); };
        Take();
        GameObject::Destroy(o);
        StepFrames(1);
        EXPECT_THAT(Take(), ElementsAre("p.OnDisable", "p.OnDestroy"));  // the refused one gets no callback
        EXPECT_TRUE(added.destroyed());
        EXPECT_TRUE(log().Contains(LogSeverity::Error, "AddComponent on 'dying', which is being destroyed"));
    }
}

// The same for a component added to a child from the parent's OnDisable, while the child is still
// waiting for its turn in the destroy loop.
TEST_F(LifecycleTest, AddComponentOnADyingChildIsRefusedToo) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent.transform());
    Probe& p = Add(parent, "p");
    Add(child, "c");
    p.actIn = "OnDisable";
    // The child has had no callback of its own yet, but it belongs to the tree being destroyed,
    // and that is enough for the refusal.
    p.action = [&](Probe&) { Add(child, "late"); };
    Take();
    GameObject::Destroy(parent);
    StepFrames(1);
    EXPECT_THAT(Take(), ElementsAre("p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"));
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "AddComponent on 'child', which is being destroyed"));
}

TEST_F(LifecycleTest, GetComponentInParentSearchesTheObjectThenItsAncestors) {
    GameObject& root = GameObject::Create("root");
    GameObject& mid = GameObject::Create("mid", &root.transform());
    GameObject& leaf = GameObject::Create("leaf", &mid.transform());
    Probe& atRoot = Add(root, "root");
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(), &atRoot);
    Probe& atMid = Add(mid, "mid");
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(), &atMid);
    Probe& atLeaf = Add(leaf, "leaf");
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(), &atLeaf);
    EXPECT_EQ(root.GetComponentInParent<Probe>(), &atRoot) << "never below the object";

    // An inactive object is passed over unless asked for; so are its active-self descendants.
    mid.SetActive(false);
    // The leaf is active itself but under an inactive parent, so its own probe and the one on
    // "mid" are both skipped and the search ends at the root.
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(), &atRoot);
    EXPECT_EQ(leaf.GetComponentInParent<Probe>(true), &atLeaf);
    EXPECT_EQ(GameObject::Create("alone").GetComponentInParent<Probe>(), nullptr);
}

}  // namespace
}  // namespace platform
