#include "platform/core/ThreadSafeHandlerList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

std::vector<std::string>* g_calls = nullptr;

void FreeA(int v) {
    g_calls->push_back("A" + std::to_string(v));
}
void FreeB(int v) {
    g_calls->push_back("B" + std::to_string(v));
}

// Has two methods of the same signature, so removing a member handler has to match the method as
// well as the target. The log is borrowed from the test.
struct Listener {
    std::string name;
    std::vector<std::string>* calls;
    void On(int v) { calls->push_back(name + std::to_string(v)); }
    void Other(int v) { calls->push_back(name + "-other" + std::to_string(v)); }
};

class ThreadSafeHandlerListTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> calls;
};

TEST_F(ThreadSafeHandlerListTest, EqualPairRemovesTheLastEqualEntryAndLeavesOthers) {
    Listener x{"x", &calls}, y{"y", &calls};
    struct Case {
        const char* what;
        std::function<void(ThreadSafeHandlerList<int>&)> subscribe;
        std::function<bool(ThreadSafeHandlerList<int>&)> unsubscribe;
        // What Raise(1) must log, in call order, once a single equal entry has been removed.
        std::vector<std::string> afterOneRemoval;
    };
    // The duplicates sit first and last, so the order shows which one went: from A, B, A, removing
    // the last leaves A1 B1, while removing the first would leave B1 A1.
    const Case cases[] = {
        {"free function",
         [](auto& l) {
             (void)l.Subscribe(&FreeA);
             (void)l.Subscribe(&FreeB);
             (void)l.Subscribe(&FreeA);
         },
         [](auto& l) { return l.Unsubscribe(&FreeA); },
         {"A1", "B1"}},
        {"member of one target among targets and methods",
         [&](auto& l) {
             (void)l.Subscribe(&x, &Listener::On);
             (void)l.Subscribe(&y, &Listener::On);
             (void)l.Subscribe(&x, &Listener::Other);
             (void)l.Subscribe(&x, &Listener::On);
         },
         [&](auto& l) { return l.Unsubscribe(&x, &Listener::On); },
         {"x1", "y1", "x-other1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ThreadSafeHandlerList<int> list;
        c.subscribe(list);
        // The vector is shared by the cases, so the previous case's calls have to go.
        calls.clear();
        EXPECT_TRUE(c.unsubscribe(list));
        list.Raise(1);
        EXPECT_EQ(calls, c.afterOneRemoval);
        // The other equal entry goes with the second removal; a third finds nothing.
        EXPECT_TRUE(c.unsubscribe(list));
        EXPECT_FALSE(c.unsubscribe(list));
        // The second removal takes one entry more: one is left of the free functions, two of the
        // members.
        EXPECT_EQ(list.size(), c.afterOneRemoval.size() - 1);
    }
}

TEST_F(ThreadSafeHandlerListTest, TokensRemoveTheirOwnEntryOnce) {
    ThreadSafeHandlerList<int> list;
    const auto a = list.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    const auto b = list.Subscribe(&FreeB);
    const auto c = list.Subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    // An empty handler is not added and yields kNoToken, which in turn removes nothing.
    EXPECT_EQ(list.Subscribe(ThreadSafeHandlerList<int>::Handler{}), ThreadSafeHandlerList<int>::kNoToken);

    EXPECT_TRUE(list.Unsubscribe(b));  // a function entry is removable by its token too
    EXPECT_FALSE(list.Unsubscribe(b));
    EXPECT_FALSE(list.Unsubscribe(ThreadSafeHandlerList<int>::kNoToken));
    list.Raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "c7"}));
    EXPECT_FALSE(list.Unsubscribe(&FreeB));  // removed by token: no equal entry is left
}

TEST_F(ThreadSafeHandlerListTest, HandlersChangeTheListDuringARaise) {
    ThreadSafeHandlerList<int> list;
    // The handlers capture these by reference, as a token exists only after Subscribe returns;
    // both are set before the raise.
    ThreadSafeHandlerList<int>::Token self = 0, victim = 0;
    self = list.Subscribe([&](int) {
        calls.push_back("self");
        // Handlers call back into the list on the raising thread. A raise that held a
        // non-recursive lock while calling them would hang here.
        list.Unsubscribe(self);
    });
    (void)list.Subscribe([&](int) {
        calls.push_back("killer");
        list.Unsubscribe(victim);
        (void)list.Subscribe([&](int) { calls.push_back("late"); });
    });
    // Subscribed after the killer, so it is removed before its turn comes.
    victim = list.Subscribe([&](int) { calls.push_back("victim"); });

    list.Raise(0);
    // The removed one is skipped although the raise's snapshot still holds it; the one added waits.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "killer"}));
    calls.clear();
    list.Raise(0);
    // The killer runs again and adds a second late handler, but only the one from the first raise
    // is called.
    EXPECT_EQ(calls, (std::vector<std::string>{"killer", "late"}));
}

TEST_F(ThreadSafeHandlerListTest, ClearSkipsTheRestOfARunningRaise) {
    ThreadSafeHandlerList<int> list;
    (void)list.Subscribe([&](int) {
        calls.push_back("first");
        list.Clear();
    });
    (void)list.Subscribe(&FreeA);
    // The free function comes after the clearing handler in the same raise, so its A1 must not
    // appear.
    list.Raise(1);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_TRUE(list.empty());
}

// The same changes inside a raise under both policies: one skips what was removed after the snapshot,
// the other calls the whole snapshot. Neither calls what was added meanwhile.
template <RaisePolicy Policy>
std::vector<std::string> RaiseWithRemovals() {
    std::vector<std::string> calls;
    BasicThreadSafeHandlerList<Policy, int> list;
    std::uint64_t victim = 0;
    (void)list.Subscribe([&](int) {
        calls.push_back("killer");
        list.Unsubscribe(victim);
        (void)list.Subscribe([&](int) { calls.push_back("late"); });
    });
    victim = list.Subscribe([&](int) { calls.push_back("victim"); });
    (void)list.Subscribe([&](int) {
        calls.push_back("clearer");
        list.Clear();
    });
    (void)list.Subscribe([&](int) { calls.push_back("last"); });
    list.Raise(0);
    calls.push_back("|");
    list.Raise(0);
    return calls;
}

TEST_F(ThreadSafeHandlerListTest, ARaisePolicyDecidesWhetherEntriesRemovedAfterTheSnapshotAreCalled) {
    EXPECT_EQ(RaiseWithRemovals<RaisePolicy::SkipRemoved>(),
              (std::vector<std::string>{"killer", "clearer", "|"}));
    EXPECT_EQ(RaiseWithRemovals<RaisePolicy::SnapshotRaises>(),
              (std::vector<std::string>{"killer", "victim", "clearer", "last", "|"}));
}

TEST_F(ThreadSafeHandlerListTest, AKeyIsTheIdentityAndRemovesTheLastEqualEntry) {
    struct Key {
        int id;
        const void* target;
        bool operator==(const Key&) const = default;
    };
    ThreadSafeHandlerList<int> list;
    const Key a{1, &calls}, b{2, &calls};
    (void)list.SubscribeAs(a, [&](int v) { calls.push_back("a1-" + std::to_string(v)); });
    (void)list.SubscribeAs(b, [&](int v) { calls.push_back("b-" + std::to_string(v)); });
    (void)list.SubscribeAs(a, [&](int v) { calls.push_back("a2-" + std::to_string(v)); });
    EXPECT_FALSE(list.UnsubscribeAs(Key{1, nullptr}));  // both parts count
    EXPECT_TRUE(list.UnsubscribeAs(a));
    list.Raise(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1-7", "b-7"}));
    EXPECT_TRUE(list.UnsubscribeAs(a));
    EXPECT_FALSE(list.UnsubscribeAs(a));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.SubscribeAs(a, ThreadSafeHandlerList<int>::Handler()),
              ThreadSafeHandlerList<int>::kNoToken);
}

TEST(ThreadSafeHandlerListConcurrentTest, ConcurrentSubscribersRemoversAndRaisersLoseNoChange) {
    ThreadSafeHandlerList<int> list;
    // Declared before the threads and still alive when all are joined, so a handler called late by
    // a raise finds it valid.
    std::atomic<long> sum{0};
    std::atomic<bool> done{false};
    constexpr int kThreads = 6, kRounds = 300;

    std::vector<std::thread> raisers;
    for (int r = 0; r < 2; ++r) {
        raisers.emplace_back([&] {
            // Keeps raising until told to stop, so raises overlap the subscribing and removing
            // below.
            while (!done.load()) {
                list.Raise(1);
            }
        });
    }
    std::vector<std::thread> changers;
    for (int t = 0; t < kThreads; ++t) {
        changers.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                const auto token = list.Subscribe([&](int v) { sum.fetch_add(v); });
                // The thread's own entry must still be there. If another thread's change overwrote
                // this one, the removal would find nothing.
                EXPECT_TRUE(list.Unsubscribe(token));
            }
        });
    }
    for (auto& th : changers) {
        th.join();
    }
    // Raisers are stopped only after the last change, and joined before the free function is
    // subscribed.
    done.store(true);
    for (auto& th : raisers) {
        th.join();
    }
    EXPECT_TRUE(list.empty());

    // Equal pairs removed from many threads at once: every removal takes exactly one entry.
    constexpr int kCopies = 64;
    for (int i = 0; i < kCopies; ++i) {
        (void)list.Subscribe(&FreeA);
    }
    std::atomic<int> removed{0};
    std::vector<std::thread> removers;
    for (int t = 0; t < kThreads; ++t) {
        removers.emplace_back([&] {
            // Each thread removes until nothing equal is left. A total of 64 means no entry was
            // counted twice and none was missed.
            while (list.Unsubscribe(&FreeA)) {
                removed.fetch_add(1);
            }
        });
    }
    for (auto& th : removers) {
        th.join();
    }
    EXPECT_EQ(removed.load(), kCopies);
    EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace platform
