#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/Bytes.h"

namespace platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

// HMAC with SHA-256.
class HmacSha256 {
public:
    static Sha256Digest Compute(ByteView key, ByteView data);
    // Compares in constant time, so a forger cannot learn a valid tag byte by byte from timings.
    static bool Equal(ByteView a, ByteView b);
};

// Lower-case hexadecimal text of bytes, and back (nullopt on an odd length or a non-hex digit).
std::string ToHex(ByteView bytes);
std::optional<Bytes> FromHex(std::string_view text);

}  // namespace platform
