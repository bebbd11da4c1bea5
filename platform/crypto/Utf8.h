#pragma once

#include <string>
#include <string_view>

#include "platform/crypto/Bytes.h"

namespace platform {

class Utf8 {
public:
    // True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
    static bool IsValid(ByteView bytes);
    // The bytes read as UTF-8 text: every ill-formed sequence becomes U+FFFD, one per maximal ill-formed
    // subpart, the way common decoders replace them, so a damaged text still reads as text.
    static std::string Decode(ByteView bytes);
};

}  // namespace platform
