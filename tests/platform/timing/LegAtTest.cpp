#include <gtest/gtest.h>

#include <cstdint>

#include "platform/timing/TimingState.h"

namespace platform::detail {
namespace {

// Where a tween stands after its delay, as the frames feed it: the last leg's end, the boundary
// between two legs (reached a slack short of it, as frames of 1/30 s do), a yoyo's backward legs,
// loops without end and a tween of no length.
TEST(LegAt, LegFractionDirectionAndEndOfARun) {
    const struct {
        const char* what;
        double run;
        float duration;
        int loops;
        LoopType type;
        std::int64_t leg;
        double fraction;
        bool backward;
        bool finished;
    } cases[] = {
        {"start", 0.0, 2.0f, 1, LoopType::Restart, 0, 0.0, false, false},
        {"half way", 1.0, 2.0f, 1, LoopType::Restart, 0, 0.5, false, false},
        {"at the end, a slack short", 2.0 - 1e-7, 2.0f, 1, LoopType::Restart, 0, 1.0, false, true},
        {"past the end", 9.0, 2.0f, 3, LoopType::Restart, 2, 1.0, false, true},
        {"next leg begins, a slack short", 2.0 - 1e-7, 2.0f, 3, LoopType::Restart, 1, 0.0, false, false},
        {"yoyo's second leg runs back", 3.0, 2.0f, 3, LoopType::Yoyo, 1, 0.5, true, false},
        {"yoyo's even leg at its end", 4.0, 2.0f, 2, LoopType::Yoyo, 1, 0.0, true, true},
        {"no end: the legs count on", 7.0, 2.0f, -1, LoopType::Restart, 3, 0.5, false, false},
        {"no end, yoyo", 3.5, 1.0f, -1, LoopType::Yoyo, 3, 0.5, true, false},
        {"zero length, looped", 0.0, 0.0f, 3, LoopType::Yoyo, 2, 1.0, false, true},
        {"zero length without end", 5.0, 0.0f, -1, LoopType::Restart, 0, 1.0, false, true},
        {"zero loops count as one", 5.0, 1.0f, 0, LoopType::Restart, 0, 1.0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LegPosition at = LegAt(c.run, c.duration, c.loops, c.type);
        EXPECT_EQ(at.leg, c.leg);
        EXPECT_NEAR(at.fraction, c.fraction, 1e-6);
        EXPECT_EQ(at.backward, c.backward);
        EXPECT_EQ(at.finished, c.finished);
    }
}

}  // namespace
}  // namespace platform::detail
