/*
 * Computes level targets in two logarithmic branches, one up to level 300 and one restarting after
 * it. Both branches clamp the product and the sum to 32 bits before applying their cap.
 */
#include "game/score/ScoreTarget.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

using Limits = std::numeric_limits<std::int32_t>;

// Truncation toward zero into 32 bits; values outside the range (or not a number) saturate
// rather than being undefined.
std::int32_t TruncToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(Limits::max())) {
        return Limits::max();
    }
    if (value <= static_cast<double>(Limits::min())) {
        return Limits::min();
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t Growth(double growthFactor, std::int32_t x) {
    // The float argument selects the single precision logarithm. Callers pass x of at least 1, so
    // the result is never negative.
    const float ln = std::log(static_cast<float>(x));
    return TruncToInt32(growthFactor * static_cast<double>(ln));
}

}  // namespace

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, Limits::min(), Limits::max()));
}

std::int32_t ScoreToReachFor(std::int32_t level, std::int32_t initialScore, double growthFactor,
                             std::int32_t maxScore) {
    const std::int32_t l = std::max<std::int32_t>(level, 1);
    if (l <= 300) {
        // With initialScore 100, growthFactor 50 and maxScore 1000, level 10 gives 50 * 2.3026 =
        // 115.13, cut to 115, so 215.
        return std::min(SaturatingAdd(initialScore, Growth(growthFactor, l)), maxScore);
    }
    // Subtracting 299 makes level 301 start at ln 2: with growthFactor 50 and maxScore 1000 that
    // adds 34, giving 1034.
    return std::min(SaturatingAdd(maxScore, Growth(growthFactor, l - 299)),
                    SaturatingAdd(maxScore, maxScore));
}

}  // namespace game
