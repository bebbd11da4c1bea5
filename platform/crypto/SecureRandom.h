#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/crypto/Bytes.h"

namespace platform {

// Bytes from the operating system's cryptographic generator (through OpenSSL). Thread-safe.
class SecureRandom {
public:
    // Throws std::runtime_error only if the generator itself fails, which a working system never does.
    static void Fill(std::span<std::uint8_t> out);
    static Bytes Draw(std::size_t count);
    static std::uint64_t NextU64();
};

}  // namespace platform
