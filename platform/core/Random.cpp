/*
 * Serves game random numbers from one mutex-guarded 64-bit Mersenne Twister. Every draw advances
 * that shared engine, so a seeded sequence repeats only if the calls come in the same order.
 */
#include "platform/core/Random.h"

#include <mutex>
#include <random>

namespace platform {

namespace {
struct Source {
    std::mutex mutex;
    // Starts from a system-provided value, so draws are not reproducible until Seed is called.
    std::mt19937_64 engine{std::random_device{}()};
};
Source& Get() {
    static Source source;
    return source;
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    auto& s = Get();
    std::lock_guard lock(s.mutex);
    s.engine.seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without consuming a draw.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    auto& s = Get();
    std::lock_guard lock(s.mutex);
    // The distribution includes both bounds, hence the minus one: Range(0, 6) yields 0 to 5.
    std::uniform_int_distribution<long long> d(minInclusive, static_cast<long long>(maxExclusive) - 1);
    return static_cast<int>(d(s.engine));
}

float Random::value() {
    auto& s = Get();
    std::lock_guard lock(s.mutex);
    // 24 random bits over 2^24 steps, both ends reachable.
    const auto bits = static_cast<std::uint32_t>(s.engine() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float minInclusive, float maxInclusive) {
    // No lock here: value() takes the mutex, which is not recursive.
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace platform
