/*
 * Prints two secure 64-bit draws as one GUID, after the version and variant bits have been forced.
 */
#include "platform/core/Guid.h"

#include <cstdint>
#include <cstdio>

#include "platform/crypto/SecureRandom.h"

namespace platform {

std::string NewGuid() {
    std::uint64_t hi = SecureRandom::NextU64();
    std::uint64_t lo = SecureRandom::NextU64();
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    // The fourth group therefore begins with 8, 9, a or b.
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // RFC 4122 variant
    // The 32 hex digits, 4 hyphens and the terminating null fill all 37 bytes.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return text;
}

}  // namespace platform
