#pragma once

#include <cstdint>

namespace platform {

// The process-wide seeded random source of game logic (not for secrets: see SecureRandom).
// Thread-safe. The same seed gives the same draws.
struct Random {
    static void Seed(std::uint64_t seed);
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    static float value();
};

}  // namespace platform
