#include "platform/crypto/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>

#include "platform/log/AsciiText.h"

namespace platform {
namespace {

bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string Base64::Encode(ByteView bytes) {
    if (bytes.empty()) {
        return {};
    }
    // EVP_EncodeBlock takes an int length; encode in chunks of whole 3-byte groups for huge inputs.
    constexpr std::size_t kChunk = 3 * (1u << 20);
    std::string out;
    out.reserve(4 * ((bytes.size() + 2) / 3));
    for (std::size_t pos = 0; pos < bytes.size(); pos += kChunk) {
        std::size_t n = std::min(kChunk, bytes.size() - pos);
        // The extra byte holds the terminating NUL that EVP_EncodeBlock writes; the resize below
        // cuts it off again.
        std::string part(4 * ((n + 2) / 3) + 1, '\0');
        int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(part.data()), bytes.data() + pos,
                                      static_cast<int>(n));
        part.resize(static_cast<std::size_t>(written));
        out += part;
    }
    return out;
}

std::optional<Bytes> Base64::Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (!ascii::IsLineSpace(c)) {
            clean += c;
        }
    }
    if (clean.empty()) {
        return Bytes{};
    }
    if (clean.size() % 4 != 0 || clean.size() > static_cast<std::size_t>(INT_MAX)) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    if (clean.back() == '=') {
        ++padding;
    }
    if (clean.size() >= 2 && clean[clean.size() - 2] == '=') {
        ++padding;
    }
    for (std::size_t i = 0; i < clean.size() - padding; ++i) {
        if (!IsAlphabet(clean[i])) {
            return std::nullopt;
        }
    }
    Bytes out(clean.size() / 4 * 3);
    int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                  static_cast<int>(clean.size()));
    if (written < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts the padding positions as zero bytes; drop them.
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

}  // namespace platform
