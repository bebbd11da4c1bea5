/*
 * Checks that engine calls meant for the main thread are refused elsewhere and work at home. The
 * first test builds its objects on the main thread, then runs a table of calls, each on a
 * short-lived thread that is joined before a frame is stepped and the result is checked. A refused
 * call either throws or returns an inactive, null or default value, and it logs one error. The
 * rows share the objects and counters declared before the table, so a row that got through could
 * upset later ones.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets/EventChannel.h"
#include "platform/assets/SceneEvent.h"
#include "platform/assets/SharedVariable.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThread.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/timing/DelayedCall.h"
#include "platform/timing/Routine.h"
#include "platform/timing/Tween.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class Owner : public Component {
public:
    // Counts before its first suspension, so bodyRuns shows whether the coroutine was entered at
    // all, even if it never got to a second frame.
    Routine Body() {
        ++bodyRuns;
        co_await NextFrame{};
    }
    int bodyRuns = 0;
};

// Each main-thread-only call, made from another thread: it must log one error naming the call and
// leave no trace (no object, no callback, no value, no stored key).
class MainThreadContract : public test::EngineFixture {};

TEST_F(MainThreadContract, CallsFromAnotherThreadAreLoggedAndRefused) {
    // GTEST_SKIP returns from the test. With the check compiled out, the rows below would really
    // touch engine state from a second thread.
    if (!kChecksMainThread) {
        GTEST_SKIP() << "the main-thread check is compiled out";
    }

    GameObject& object = GameObject::Create("owner");
    Owner& owner = object.AddComponent<Owner>();
    GameObject& victim = GameObject::Create("victim");
    const Ref<GameObject> victimRef = victim.ref();
    EventChannel<int> channel("channel", 1);
    int heard = 0;
    auto subscription = channel.Register([&](const int&) { ++heard; });
    SharedVariable<int> variable("variable", 1);
    int changed = 0;
    auto watch = variable.OnValueChanged([&](const int&) { ++changed; });
    SceneEvent<> sceneEvent;
    int invoked = 0;
    sceneEvent.AddListener([&] { ++invoked; });
    SecurePrefs::SetInt("secret", 5);

    // Set by the calls on the other thread, read by the checks on the main thread after the join.
    bool threw = false;
    // The starting values differ from what a refusal gives, so a call that did nothing is not
    // mistaken for a refused one. seen starts at the victim and must become null. read starts at 0
    // while the stored secret is 5, and it must end at -1, the default passed to GetInt.
    GameObject* seen = &victim;
    DelayedCall call;
    RoutineHandle routine;
    Tween tween;
    float tweened = 0.0f;
    int fired = 0;
    int read = 0;

    struct Case {
        const char* name;
        std::function<void()> offMain;
        std::function<void()> check;  // after the call and one frame
    };
    const std::vector<Case> cases = {
        {"GameObject::Create",
         [&] {
             // Create, AddComponent and Instantiate answer a refusal with an exception. It has to
             // be caught inside the thread's function, since one that escaped it would terminate
             // the process.
             try {
                 GameObject::Create("made elsewhere");
             } catch (const std::logic_error&) {
                 threw = true;
             }
         },
         [&] {
             EXPECT_TRUE(threw);
             EXPECT_EQ(GameObject::Find("made elsewhere"), nullptr);
         }},
        {"GameObject::AddComponent",
         [&] {
             try {
                 object.AddComponent<Owner>();
             } catch (const std::logic_error&) {
                 threw = true;
             }
         },
         [&] {
             EXPECT_TRUE(threw);
             EXPECT_EQ(object.GetComponents<Owner>().size(), 1u);
         }},
        {"Instantiate",
         [&] {
             try {
                 Instantiate([](GameObject& o) { o.SetName("copy"); });
             } catch (const std::logic_error&) {
                 threw = true;
             }
         },
         [&] {
             EXPECT_TRUE(threw);
             EXPECT_EQ(GameObject::Find("copy"), nullptr);
         }},
        {"GameObject::Destroy", [&] { GameObject::Destroy(victim); },
         [&] { EXPECT_NE(victimRef.get(), nullptr); }},
        {"Ref::get", [&] { seen = victimRef.get(); },
         [&] {
             EXPECT_EQ(seen, nullptr);
             // The same reference resolves again on the main thread, so the refusal concerns the
             // calling thread and does not spoil the reference. It also relies on the Destroy row
             // before it having been refused.
             EXPECT_EQ(victimRef.get(), &victim);
         }},
        {"Delay", [&] { call = Delay(0.0f, [&] { ++fired; }); },
         [&] {
             EXPECT_FALSE(call.IsActive());
             EXPECT_EQ(fired, 0);
         }},
        {"Component::StartRoutine", [&] { routine = owner.StartRoutine(owner.Body()); },
         [&] {
             EXPECT_FALSE(routine.IsRunning());
             EXPECT_EQ(owner.bodyRuns, 0);
         }},
        {"Tween",
         [&] { tween = Tween::To([&] { return tweened; }, [&](float v) { tweened = v; }, 1.0f, 0.01f); },
         [&] {
             EXPECT_FALSE(tween.IsActive());
             EXPECT_EQ(tweened, 0.0f);
         }},
        {"EventChannel::Raise", [&] { channel.Raise(7); },
         [&] {
             EXPECT_EQ(heard, 0);
             EXPECT_TRUE(channel.buffered().empty());
         }},
        {"SharedVariable::SetValue", [&] { variable.SetValue(2); },
         [&] {
             EXPECT_EQ(variable.Value(), 1);
             EXPECT_EQ(changed, 0);
         }},
        {"ListenerList::Invoke", [&] { sceneEvent.Invoke(); }, [&] { EXPECT_EQ(invoked, 0); }},
        {"PlayerPrefs", [&] { PlayerPrefs::SetInt("elsewhere", 1); },
         [&] { EXPECT_FALSE(PlayerPrefs::HasKey("elsewhere")); }},
        {"SecurePrefs", [&] { read = SecurePrefs::GetInt("secret", -1); }, [&] { EXPECT_EQ(read, -1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log and threw are shared by the rows. Clearing both keeps an earlier refusal from
        // satisfying this row's checks.
        log().Clear();
        threw = false;
        // The join also orders memory: what the thread wrote is visible afterwards, so the shared
        // variables need no atomics or locks.
        std::thread(c.offMain).join();
        // Gives anything wrongly queued, such as a delayed call or a started tween, a frame in
        // which to show itself.
        StepFrames(1);
        c.check();
        EXPECT_EQ(log().Count(LogSeverity::Error), 1u);
        // The row's name is also the expected start of the message, as in "Delay called from a
        // thread other than the main thread; refused", so it must match the engine's wording
        // exactly.
        EXPECT_TRUE(log().Contains(LogSeverity::Error, std::string(c.name) +
                                                           " called from a thread other than the main "
                                                           "thread; refused"));
    }
}

// The same calls on the main thread go through: the check refuses nothing there.
TEST_F(MainThreadContract, OnTheMainThreadTheSameCallsWork) {
    EventChannel<int> channel("channel", 1);
    int heard = 0;
    auto subscription = channel.Register([&](const int&) { ++heard; });
    channel.Raise(3);
    SharedVariable<int> variable("variable", 1);
    variable.SetValue(2);
    GameObject& made = GameObject::Create("made");
    int fired = 0;
    // A delay of zero is given the frame stepped below to fire, so the counter is read after it.
    Delay(0.0f, [&] { ++fired; });
    PlayerPrefs::SetInt("here", 1);
    StepFrames(1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(variable.Value(), 2);
    EXPECT_EQ(made.ref().get(), &made);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("here"));
    // Guards against a check that logs yet lets the call through, which the values above would not
    // reveal.
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
}

}  // namespace
}  // namespace platform
