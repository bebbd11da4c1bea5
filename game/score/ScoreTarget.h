#pragma once

#include <cstdint>

namespace game {

// The level target: initialScore plus growthFactor times the natural logarithm of the level,
// capped at maxScore up to level 300; beyond it the curve restarts from maxScore and is capped
// at twice maxScore. The logarithm is taken in single precision and the product truncated toward
// zero: the targets players meet depend on both, so neither may change. The sums saturate
// instead of wrapping, and a level below 1 counts as level 1.
std::int32_t ScoreToReachFor(std::int32_t level, std::int32_t initialScore, double growthFactor,
                             std::int32_t maxScore);

// a + b, held to the 32-bit range.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);

}  // namespace game
