/*
 * Fills buffers with random bytes from OpenSSL; Draw and NextU64 both go through Fill, so a
 * generator failure reaches their callers as an exception.
 */
#include "platform/crypto/SecureRandom.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace platform {

void SecureRandom::Fill(std::span<std::uint8_t> out) {
    std::size_t pos = 0;
    while (pos < out.size()) {
        // RAND_bytes takes an int count, so larger buffers are filled in several calls.
        std::size_t n = std::min(out.size() - pos, static_cast<std::size_t>(INT_MAX));
        if (RAND_bytes(out.data() + pos, static_cast<int>(n)) != 1) {
            throw std::runtime_error("secure random generator failed");
        }
        pos += n;
    }
}

Bytes SecureRandom::Draw(std::size_t count) {
    Bytes out(count);
    Fill(out);
    return out;
}

std::uint64_t SecureRandom::NextU64() {
    std::uint8_t raw[sizeof(std::uint64_t)];
    Fill(raw);
    std::uint64_t value = 0;
    std::memcpy(&value, raw, sizeof(value));
    return value;
}

}  // namespace platform
