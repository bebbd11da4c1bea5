#include "mediation/MpscQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace vora::detail {
namespace {

using Queue = MpscQueue<std::unique_ptr<int>>;

void CheckFifo(int total, int popEvery) {
    SCOPED_TRACE(::testing::Message() << "total " << total << ", pop every " << popEvery);
    Queue queue;
    std::unique_ptr<int> out;
    EXPECT_FALSE(queue.TryPop(out));
    int expected = 0;
    for (int i = 0; i < total; ++i) {
        queue.Push(std::make_unique<int>(i));
        if (popEvery > 0 && i % popEvery == popEvery - 1) {
            ASSERT_TRUE(queue.TryPop(out));
            ASSERT_EQ(*out, expected++);
        }
    }
    while (queue.TryPop(out)) {
        ASSERT_EQ(*out, expected++);
    }
    EXPECT_EQ(expected, total);
    EXPECT_FALSE(queue.TryPop(out));
    // Still usable after running dry.
    queue.Push(std::make_unique<int>(-1));
    ASSERT_TRUE(queue.TryPop(out));
    EXPECT_EQ(*out, -1);
}

TEST(MpscQueue, KeepsFifoOrderWhetherDrainedAtOnceOrAsItFills) {
    struct Case {
        int total, popEvery;
    };
    for (const Case c : {Case{0, 0}, Case{3, 0}, Case{4, 0}, Case{5, 0}, Case{4 * 7 + 1, 0}, Case{4 * 7, 2},
                         Case{4 * 9 + 3, 3}, Case{41, 1}}) {
        CheckFifo(c.total, c.popEvery);
    }
    CheckFifo(512 * 3 + 7, 5);
}

// Values still queued (and the nodes holding them) when the queue goes are released with it; the leak
// checker of the sanitizer build catches what is not.
TEST(MpscQueue, DestroysValuesLeftInIt) {
    auto watched = std::make_shared<int>(0);
    {
        MpscQueue<std::shared_ptr<int>> queue;
        for (int i = 0; i < 4 * 5 + 2; ++i) {
            queue.Push(watched);
        }
        std::shared_ptr<int> out;
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(queue.TryPop(out));
        }
        out.reset();
        EXPECT_EQ(watched.use_count(), 1 + 4 * 5 + 2 - 6);
    }
    EXPECT_EQ(watched.use_count(), 1);
}

// Many producers race on the tail while the consumer takes values as they come, often from a node
// whose producer has swapped it in but not linked it yet. Each push is bracketed by two ticks of one counter:
// when one push's closing tick comes before another's opening tick, the first completed before the second
// began and must come out first. Every value comes out exactly once.
void RaceProducers() {
    constexpr int kThreads = 8, kEach = 2000;
    struct Push {
        std::uint64_t opened = 0, closed = 0;
    };
    std::vector<Push> pushes(kThreads * kEach);  // each written by one producer, read after join
    std::atomic<std::uint64_t> ticks{0};
    MpscQueue<int> queue;

    std::latch go(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            go.arrive_and_wait();
            for (int i = 0; i < kEach; ++i) {
                const int id = t * kEach + i;
                pushes[id].opened = ticks.fetch_add(1);
                queue.Push(id);
                pushes[id].closed = ticks.fetch_add(1);
            }
        });
    }
    std::vector<int> order;
    order.reserve(pushes.size());
    go.arrive_and_wait();
    int value = -1;
    while (order.size() < pushes.size()) {
        if (queue.TryPop(value)) {
            order.push_back(value);
        } else {
            std::this_thread::yield();
        }
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_FALSE(queue.TryPop(value));

    std::vector<int> seen(pushes.size(), 0);
    std::vector<int> nextIndex(kThreads, 0);
    std::uint64_t latestOpened = 0;
    int misordered = 0;
    for (int id : order) {
        ASSERT_GE(id, 0);
        ASSERT_LT(id, static_cast<int>(pushes.size()));
        ++seen[id];
        if (id % kEach != nextIndex[id / kEach]++ || pushes[id].closed < latestOpened) {
            ++misordered;
        }
        latestOpened = std::max(latestOpened, pushes[id].opened);
    }
    EXPECT_EQ(misordered, 0);
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
}

TEST(MpscQueueConcurrent, RacingProducersLoseNothingAndKeepCompletionOrder) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        RaceProducers();
    }
}

}  // namespace
}  // namespace vora::detail
