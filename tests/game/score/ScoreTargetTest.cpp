#include "game/score/ScoreTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace game {
namespace {

struct TargetCase {
    std::int32_t level;
    std::int32_t initialScore;
    double growthFactor;
    std::int32_t maxScore;
    std::int32_t expected;
};

class ScoreTargetTable : public ::testing::TestWithParam<TargetCase> {};

TEST_P(ScoreTargetTable, MatchesTheTargetCurve) {
    const TargetCase& c = GetParam();
    EXPECT_EQ(ScoreToReachFor(c.level, c.initialScore, c.growthFactor, c.maxScore), c.expected)
        << "level " << c.level;
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Levels, ScoreTargetTable,
    ::testing::Values(
        // The tuning example (100, 50, 1000); 300 -> 301 jumps to the second curve.
        TargetCase{1, 100, 50.0, 1000, 100}, TargetCase{2, 100, 50.0, 1000, 134},
        TargetCase{3, 100, 50.0, 1000, 154}, TargetCase{10, 100, 50.0, 1000, 215},
        TargetCase{100, 100, 50.0, 1000, 330}, TargetCase{300, 100, 50.0, 1000, 385},
        TargetCase{301, 100, 50.0, 1000, 1034}, TargetCase{302, 100, 50.0, 1000, 1054},
        TargetCase{400, 100, 50.0, 1000, 1230}, TargetCase{1000, 100, 50.0, 1000, 1327},
        // A large growth caps at maxScore up to 300 and at twice maxScore beyond.
        TargetCase{50, 100, 5000.0, 1000, 1000}, TargetCase{500, 100, 5000.0, 1000, 2000},
        // A level below 1 counts as level 1 (no logarithm of zero or of a negative number).
        TargetCase{0, 100, 50.0, 1000, 100}, TargetCase{-5, 100, 50.0, 1000, 100},
        // Sums that would overflow 32 bits saturate instead of wrapping to a negative target.
        TargetCase{2, kMax - 1, 50.0, kMax, kMax}, TargetCase{400, 100, 1e300, kMax, kMax},
        TargetCase{400, 100, 50.0, kMax, kMax}));

TEST(ScoreSaturatingAdd, HoldsToTheRange) {
    EXPECT_EQ(SaturatingAdd(2, 3), 5);
    EXPECT_EQ(SaturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(SaturatingAdd(std::numeric_limits<std::int32_t>::min(), -1),
              std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace game
