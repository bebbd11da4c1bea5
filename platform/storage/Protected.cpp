#include "platform/storage/Protected.h"

#include <atomic>

#include "platform/crypto/SecureRandom.h"

namespace platform::protected_detail {
namespace {

std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

std::uint64_t NextMask() {
    // One draw from the system's generator seeds a cheap sequence: masks are made for every score and
    // counter, and only need to be unpredictable from outside the process.
    static const std::uint64_t seed = SecureRandom::NextU64();
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t mask = Mix(seed + 0x9e3779b97f4a7c15ULL * (counter.fetch_add(1) + 1));
    return mask == 0 ? 0x5851f42d4c957f2dULL : mask;
}

std::uint8_t StreamByte(std::uint64_t mask, std::size_t i) {
    std::uint64_t word = Mix(mask + 0x9e3779b97f4a7c15ULL * (i / 8));
    return static_cast<std::uint8_t>(word >> (8 * (i % 8)));
}

}  // namespace platform::protected_detail
