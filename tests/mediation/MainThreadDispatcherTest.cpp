#include "mediation/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThread.h"
#include "platform/core/ResetRegistry.h"
#include "platform/log/Log.h"
#include "tests/support/EngineFixture.h"

namespace vora {
namespace {

using platform::GameObject;
using platform::LogSeverity;

class DispatcherTest : public platform::test::EngineFixture {
protected:
    void TearDown() override {
        // Nothing may stay queued for the next test: the static queue outlives this engine.
        StepFrames(3);
        EngineFixture::TearDown();
    }
    static GameObject* DispatcherObject() { return GameObject::Find(MainThreadDispatcher::kObjectName); }

    std::vector<std::string> ran;  // main thread only
};

TEST_F(DispatcherTest, FirstEnqueueCreatesThePersistentObjectAndNeverRunsTheActionAtOnce) {
    StepFrames(2);  // frames with an empty queue and no dispatcher do nothing
    EXPECT_EQ(DispatcherObject(), nullptr);

    MainThreadDispatcher::Enqueue([this] { ran.push_back("a"); });
    GameObject* object = DispatcherObject();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->persistent());
    EXPECT_NE(object->GetComponent<MainThreadDispatcher>(), nullptr);
    EXPECT_TRUE(ran.empty());

    MainThreadDispatcher::Enqueue([this] { ran.push_back("b"); });
    EXPECT_EQ(GameObject::Find(MainThreadDispatcher::kObjectName), object);  // one object only
    StepFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    StepFrames(1);
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(DispatcherTest, OnePassRunsActionsQueuedMeanwhileAfterThoseAlreadyWaitingAndSkipsEmptyOnes) {
    MainThreadDispatcher::Enqueue([this] {
        ran.push_back("first");
        MainThreadDispatcher::Enqueue([this] {
            ran.push_back("queued by first");
            MainThreadDispatcher::Enqueue([this] { ran.push_back("queued by queued"); });
        });
        ran.push_back("first returns");
    });
    MainThreadDispatcher::Enqueue(nullptr);
    MainThreadDispatcher::Enqueue(MainThreadDispatcher::Action{});
    MainThreadDispatcher::Enqueue([this] { ran.push_back("second"); });
    StepFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "first returns", "second", "queued by first",
                                             "queued by queued"}));
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
}

TEST_F(DispatcherTest, FailingActionEndsThePassAndTheRestRunNextFrame) {
    MainThreadDispatcher::Enqueue([this] { ran.push_back("before"); });
    MainThreadDispatcher::Enqueue([] { throw std::runtime_error("broken callback"); });
    MainThreadDispatcher::Enqueue([this] { ran.push_back("after"); });
    StepFrames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"before"});
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "broken callback"));
    StepFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(log().Count(LogSeverity::Error), 1u);  // the failed action is gone, not retried
}

TEST_F(DispatcherTest, RunActionIsReleasedRightAfterItRan) {
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    MainThreadDispatcher::Enqueue([held = std::move(held)] {});
    MainThreadDispatcher::Enqueue(
        [this, watch] { ran.push_back(watch.expired() ? "released" : "still held"); });
    StepFrames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"released"});
}

// Enqueues from its Update, after the dispatcher's pass of the frame, then destroys the dispatcher.
class EnqueueThenDestroy : public platform::Component {
public:
    std::function<void()> step;
    void Update() override {
        if (auto s = std::exchange(step, nullptr)) {
            s();
        }
    }
};

TEST_F(DispatcherTest, QueuedActionsSurviveTheDestroyedDispatcherAndRunOnTheNextOne) {
    MainThreadDispatcher::Enqueue([this] { ran.push_back("warm-up"); });
    GameObject* first = DispatcherObject();
    auto& late = GameObject::Create("late").AddComponent<EnqueueThenDestroy>();
    late.step = [this, first] {
        MainThreadDispatcher::Enqueue([this] { ran.push_back("x"); });
        MainThreadDispatcher::Enqueue([this] { ran.push_back("y"); });
        GameObject::Destroy(*first);
    };
    StepFrames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"warm-up"});
    EXPECT_EQ(DispatcherObject(), nullptr);
    StepFrames(1);  // no dispatcher: nothing runs
    EXPECT_EQ(ran.size(), 1u);

    // From another thread nothing is created: the action just waits.
    std::thread([this] { MainThreadDispatcher::Enqueue([this] { ran.push_back("z"); }); }).join();
    EXPECT_EQ(DispatcherObject(), nullptr);

    MainThreadDispatcher::Enqueue([this] { ran.push_back("w"); });
    GameObject* second = DispatcherObject();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->persistent());
    StepFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"warm-up", "x", "y", "z", "w"}));
}

// The engine is recreated (per test, or by the app): the queue carries over, the dispatcher does not.
TEST(DispatcherAcrossEngines, ANewEngineGetsANewDispatcherAndKeepsTheQueue) {
    std::vector<std::string> ran;
    auto engine = std::make_unique<platform::Engine>();
    MainThreadDispatcher::Enqueue([&ran] { ran.push_back("old engine"); });
    engine.reset();  // destroys every object of the old engine
    engine = std::make_unique<platform::Engine>();
    EXPECT_EQ(GameObject::Find(MainThreadDispatcher::kObjectName), nullptr);
    MainThreadDispatcher::Enqueue([&ran] { ran.push_back("new engine"); });
    ASSERT_NE(GameObject::Find(MainThreadDispatcher::kObjectName), nullptr);
    engine->Frame(1.0 / 30.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"old engine", "new engine"}));
}

// --- threads

class DispatcherConcurrent : public DispatcherTest {};

TEST_F(DispatcherConcurrent, ActionsFromThreeThreadsRunInTheOrderTheirEnqueueCompletedOnTheMainThread) {
    MainThreadDispatcher::Enqueue(nullptr);  // the dispatcher exists before any other thread calls
    const auto mainId = std::this_thread::get_id();
    std::vector<std::thread::id> where;
    for (const char* name : {"one", "two", "three"}) {
        std::thread([&, name] {
            MainThreadDispatcher::Enqueue([&, name] {
                ran.push_back(name);
                where.push_back(std::this_thread::get_id());
            });
        }).join();
    }
    EXPECT_TRUE(ran.empty());
    StepFrames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(where, std::vector<std::thread::id>(3, mainId));
}

// Sixteen threads enqueue at once while the main thread steps frames. Every Enqueue is bracketed by
// two ticks of one shared counter; when a call's closing tick comes before another call's opening
// tick, the first call completed before the second began, so its action must run first. Overlapping
// calls may run in either order.
TEST_F(DispatcherConcurrent, SixteenThreadsEveryActionRunsOnceOnTheMainThreadInCompletionOrder) {
    constexpr int kThreads = 16, kEach = 1000;
    struct Call {
        int thread = -1, index = -1;
        std::uint64_t opened = 0, closed = 0;
    };
    std::vector<Call> calls(kThreads * kEach);  // each slot written by one producer, read after join
    std::vector<int> order;                     // slots in run order; main thread only
    std::atomic<std::uint64_t> ticks{0};
    std::atomic<int> finished{0};
    std::atomic<bool> offMain{false};
    const auto mainId = std::this_thread::get_id();

    MainThreadDispatcher::Enqueue(nullptr);
    std::latch go(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            go.arrive_and_wait();
            for (int i = 0; i < kEach; ++i) {
                const int slot = t * kEach + i;
                Call& call = calls[slot];
                call.thread = t;
                call.index = i;
                call.opened = ticks.fetch_add(1);
                MainThreadDispatcher::Enqueue([&, slot] {
                    if (std::this_thread::get_id() != mainId) {
                        offMain = true;
                    }
                    order.push_back(slot);
                });
                call.closed = ticks.fetch_add(1);
            }
            finished.fetch_add(1);
        });
    }
    while (finished.load() < kThreads) {
        StepFrames(1);  // drains while the producers push
    }
    for (auto& th : threads) {
        th.join();
    }
    StepFrames(1);

    EXPECT_FALSE(offMain.load());
    ASSERT_EQ(order.size(), calls.size());
    std::vector<int> seen(calls.size(), 0);
    std::vector<int> nextIndex(kThreads, 0);
    std::uint64_t latestOpened = 0;
    for (int slot : order) {
        const Call& call = calls[slot];
        ++seen[slot];
        EXPECT_EQ(call.index, nextIndex[call.thread]++)
            << "thread " << call.thread << " out of its own order";
        // No action that ran earlier may have opened after this one closed.
        EXPECT_GT(call.closed, latestOpened) << "slot " << slot << " ran after a call that began later";
        latestOpened = std::max(latestOpened, call.opened);
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
}

// SDK threads answering before the app has made the dispatcher: none of them may create it (an
// engine object, made off the main thread) or be taken for the main thread. The main thread makes it
// afterwards and it runs everything queued meanwhile.
TEST_F(DispatcherConcurrent, EnqueuesBeforeTheDispatcherExistsCreateNothingAndRunOnceTheMainThreadMakesIt) {
    constexpr int kThreads = 8, kEach = 200;
    std::atomic<int> done{0};
    const auto mainId = std::this_thread::get_id();
    std::atomic<bool> offMain{false};
    std::latch go(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            go.arrive_and_wait();
            for (int i = 0; i < kEach; ++i) {
                MainThreadDispatcher::Enqueue([&] {
                    if (std::this_thread::get_id() != mainId) {
                        offMain = true;
                    }
                    ++done;
                });
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(DispatcherObject(), nullptr);
    StepFrames(1);
    EXPECT_EQ(done.load(), 0) << "nothing runs without a dispatcher";

    MainThreadDispatcher::Create();
    GameObject* object = DispatcherObject();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->persistent());
    MainThreadDispatcher::Create();  // one dispatcher only
    StepFrames(1);
    EXPECT_EQ(done.load(), kThreads * kEach);
    EXPECT_FALSE(offMain.load());
}

TEST_F(DispatcherTest, CreateFromAnotherThreadIsRefused) {
    if (!platform::kChecksMainThread) {
        GTEST_SKIP() << "the main-thread check is compiled out";
    }
    std::thread([] { MainThreadDispatcher::Create(); }).join();
    EXPECT_EQ(DispatcherObject(), nullptr);
    EXPECT_TRUE(log().Contains(
        LogSeverity::Error, "MainThreadDispatcher::Create called from a thread other than the main thread"));
}

// An earlier test's leftovers (queued while no dispatcher ran them) must not run in the next test.
TEST_F(DispatcherTest, TheProcessResetDropsQueuedActions) {
    std::thread([this] { MainThreadDispatcher::Enqueue([this] { ran.push_back("stale"); }); }).join();
    platform::ResetRegistry::ResetAll();
    MainThreadDispatcher::Enqueue([this] { ran.push_back("fresh"); });
    StepFrames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"fresh"});
}

}  // namespace
}  // namespace vora
