#pragma once

#include <cstddef>

#include "platform/crypto/Bytes.h"

namespace platform {

// AES-256 in CBC mode with PKCS7 padding.
class Aes256Cbc {
public:
    static constexpr std::size_t kKeySize = 32;
    static constexpr std::size_t kIvSize = 16;
    static constexpr std::size_t kBlockSize = 16;

    // Fails only on a key or IV of the wrong size.
    static CryptoResult<Bytes> Encrypt(ByteView plaintext, ByteView key, ByteView iv);
    // Fails on a key or IV of the wrong size, a ciphertext that is not whole blocks, or bad padding
    // (which is what a wrong key or a damaged ciphertext almost always gives).
    static CryptoResult<Bytes> Decrypt(ByteView ciphertext, ByteView key, ByteView iv);
};

}  // namespace platform
