/*
 * Checks and repairs UTF-8 by walking the bytes one sequence at a time. SequenceAt judges the
 * sequence at a position; IsValid stops at the first bad one, while Decode copies good ones and
 * puts U+FFFD in place of bad ones.
 */
#include "platform/crypto/Utf8.h"

#include <cstddef>

namespace platform {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at pos, or 0 with 'bad' set to the length of the maximal
// ill-formed subpart to replace (at least 1).
std::size_t SequenceAt(ByteView b, std::size_t pos, std::size_t& bad) {
    // The caller must keep pos below the size; both loops do.
    std::uint8_t c = b[pos];
    bad = 1;
    if (c < 0x80) {
        return 1;
    }
    std::size_t need;
    std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only start overlong forms, and 80 to BF are continuation bytes, so these
    // fall through to the final else.
    if (c >= 0xC2 && c <= 0xDF) {
        need = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 3;
        if (c == 0xE0) {
            lo = 0xA0;
        }
        if (c == 0xED) {
            hi = 0x9F;  // no surrogates
        }
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 4;
        if (c == 0xF0) {
            lo = 0x90;
        }
        if (c == 0xF4) {
            hi = 0x8F;  // nothing above U+10FFFF
        }
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < need; ++i) {
        if (pos + i >= b.size()) {
            bad = i;
            return 0;
        }
        std::uint8_t t = b[pos + i];
        std::uint8_t l = i == 1 ? lo : 0x80, h = i == 1 ? hi : 0xBF;
        if (t < l || t > h) {
            // The i bytes before this one fitted, so they are replaced together and this one is
            // read afresh: E2 82 41 gives one U+FFFD, then "A".
            bad = i;
            return 0;
        }
    }
    return need;
}

}  // namespace

bool Utf8::IsValid(ByteView bytes) {
    std::size_t pos = 0, bad = 0;
    while (pos < bytes.size()) {
        std::size_t n = SequenceAt(bytes, pos, bad);
        if (n == 0) {
            return false;
        }
        pos += n;
    }
    return true;
}

std::string Utf8::Decode(ByteView bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t pos = 0, bad = 0;
    while (pos < bytes.size()) {
        std::size_t n = SequenceAt(bytes, pos, bad);
        if (n == 0) {
            out += kReplacement;
            // SequenceAt sets bad to at least 1, so the loop moves on.
            pos += bad;
        } else {
            out.append(reinterpret_cast<const char*>(bytes.data() + pos), n);
            pos += n;
        }
    }
    return out;
}

}  // namespace platform
