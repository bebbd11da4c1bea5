#pragma once

#include <cstdint>
#include <string>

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
    // A random (version 4) GUID in its standard text form: 8-4-4-4-12 lower-case hex digits.
    static std::string NewGuid();
};

}  // namespace platform
