#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/Bytes.h"

namespace platform {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
class Base64 {
public:
    static std::string Encode(ByteView bytes);
    // Accepts only well-formed standard Base64; blanks and line breaks between characters are skipped, as
    // the usual decoders do. Anything else (a foreign character, a bad length, padding in the middle) is
    // rejected with nullopt.
    static std::optional<Bytes> Decode(std::string_view text);
};

}  // namespace platform
