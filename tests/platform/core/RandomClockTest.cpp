/*
 * Pins down what the seeded random draws, the GUID text and the wall clock promise their callers.
 * Random and Clock are process-wide state, so a test seeds or sets what it relies on first, and
 * both tests that set the clock hand it back to the system clock at their end. The fixture tests
 * run on one thread; the last test shares the same state between four threads without the fixture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Guid.h"
#include "platform/core/Random.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class RandomTest : public test::EngineFixture {};

TEST_F(RandomTest, TheSameSeedGivesTheSameDraws) {
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 20; ++i) {
            v.push_back(Random::Range(0, 1000));
        }
        // One float draw after the integers brings the other overload into the comparison; the
        // cast keeps its whole part only.
        v.push_back(static_cast<int>(Random::Range(0.0f, 1000.0f)));
        return v;
    };
    Random::Seed(7);
    const auto first = draw();
    Random::Seed(7);
    EXPECT_EQ(draw(), first);
}

// Install ids: two runs with the same --seed must still get different ids.
TEST_F(RandomTest, GuidsDoNotFollowTheSeededRandom) {
    Random::Seed(7);
    const std::string first = NewGuid();
    Random::Seed(7);
    EXPECT_NE(NewGuid(), first);
}

TEST_F(RandomTest, IntegerRangesExcludeTheUpperBound) {
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        seen.insert(Random::Range(-2, 3));
    }
    // Set equality checks both ends at once: -2 must turn up and 3 must not. With 500 draws over
    // five values, missing one by chance is negligible.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // An empty or reversed range gives back its lower argument.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(5, 1), 5);
    for (int i = 0; i < 200; ++i) {
        const float f = Random::Range(1.5f, 2.5f);
        // Unlike the integer form, the float form may return its upper bound.
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
    }
}

TEST_F(RandomTest, GuidsHaveTheStandardTextForm) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string g = NewGuid();
        ASSERT_EQ(g.size(), 36u);
        ASSERT_TRUE(std::regex_match(g, form)) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST_F(RandomTest, TheWallClockStandsWhereTheTestSetsItAndMovesWithTheSteppedFrames) {
    EXPECT_DOUBLE_EQ(Clock::UtcNow(), kWallClockStart);
    EXPECT_EQ(Clock::UtcNowTicks(), Clock::kUnixEpochTicks + 17'000'000'000'000'000);
    Advance(2.0);
    EXPECT_NEAR(Clock::UtcNow(), kWallClockStart + 2.0, 1e-4);
    Clock::Set(100.5);
    // Ticks run at ten million a second, so 100.5 s is 1,005,000,000 ticks past the epoch.
    EXPECT_EQ(Clock::UtcNowTicks(), Clock::kUnixEpochTicks + 1'005'000'000);
    Clock::UseSystemClock();
    // Needs a machine whose own clock is past the fixture's start time, 1.7e9 seconds after the
    // Unix epoch.
    EXPECT_GT(Clock::UtcNow(), kWallClockStart);
}

// SDK threads draw latencies and read the wall clock while the main thread does the same.
TEST(RandomConcurrent, DrawsAndClockReadsFromManyThreadsStayInRange) {
    Random::Seed(3);
    Clock::Set(1000.0);
    std::vector<std::thread> threads;
    // Workers only count failures; the main thread asserts once they are joined.
    std::atomic<int> bad{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                const int v = Random::Range(0, 10);
                if (v < 0 || v >= 10) {
                    ++bad;
                }
                if (NewGuid().size() != 36) {
                    ++bad;
                }
                Clock::Advance(0.001);
                if (Clock::UtcNow() < 1000.0) {
                    ++bad;
                }
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(bad.load(), 0);
    // 4 threads x 2000 steps x 0.001 s is 8 s on top of 1000. A single lost advance leaves the
    // clock 0.001 short, far outside the tolerance.
    EXPECT_NEAR(Clock::UtcNow(), 1008.0, 1e-6);
    Clock::UseSystemClock();
}

}  // namespace
}  // namespace platform
