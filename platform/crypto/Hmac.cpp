/*
 * Computes and compares HMAC-SHA256 tags and converts bytes to and from hexadecimal text. Compute
 * throws when OpenSSL fails, whereas FromHex reports bad text with nullopt.
 */
#include "platform/crypto/Hmac.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "platform/log/Hex.h"

namespace platform {

Sha256Digest HmacSha256::Compute(ByteView key, ByteView data) {
    Sha256Digest out{};
    std::size_t length = 0;
    // An empty key or message is legal for HMAC, but OpenSSL wants non-null pointers.
    static const std::uint8_t kNothing = 0;
    const std::uint8_t* keyData = key.empty() ? &kNothing : key.data();
    const std::uint8_t* messageData = data.empty() ? &kNothing : data.data();
    // The length is checked too, so a digest that does not fill the whole array is never returned.
    if (EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, keyData, key.size(), messageData, data.size(),
                  out.data(), out.size(), &length) == nullptr ||
        length != out.size()) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return out;
}

bool HmacSha256::Equal(ByteView a, ByteView b) {
    if (a.size() != b.size()) {
        return false;
    }
    // CRYPTO_memcmp takes one length for both buffers, hence the size check first; two empty views
    // are equal without their pointers being used.
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string ToHex(ByteView bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first: 0xAF gives "af".
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::optional<Bytes> FromHex(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    Bytes out;
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        // The even length checked above guarantees that i + 1 is in range.
        int hi = HexDigitValue(text[i]), lo = HexDigitValue(text[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    return out;
}

}  // namespace platform
