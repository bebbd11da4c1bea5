/*
 * Encrypts and decrypts whole buffers with AES-256-CBC through OpenSSL's EVP interface. Encrypt
 * and Decrypt differ only in the flag they pass to Run, which checks the sizes, sets up a context,
 * and feeds the input through the update and final steps. A failure comes back as a CryptoResult
 * with a message, and the context is freed on each return path by its unique_ptr.
 */
#include "platform/crypto/Aes.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace platform {
namespace {

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

std::string OpenSslError(std::string_view what) {
    std::string text(what);
    unsigned long code = ERR_get_error();
    if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof(buffer));
        text += " (";
        text += buffer;
        text += ')';
    }
    // ERR_get_error took just the oldest entry; dropping the rest keeps them out of the message of
    // a later failure on this thread.
    ERR_clear_error();
    return text;
}

CryptoResult<Bytes> Run(bool encrypt, ByteView input, ByteView key, ByteView iv) {
    if (key.size() != Aes256Cbc::kKeySize) {
        return CryptoResult<Bytes>::Fail("AES-256 key must be 32 bytes");
    }
    if (iv.size() != Aes256Cbc::kIvSize) {
        return CryptoResult<Bytes>::Fail("AES-CBC IV must be 16 bytes");
    }
    // EVP lengths are int, and the output can be one block longer than the input, so that block is
    // held back from INT_MAX.
    if (input.size() > static_cast<std::size_t>(INT_MAX) - Aes256Cbc::kBlockSize) {
        return CryptoResult<Bytes>::Fail("input too large");
    }
    // Empty plaintext is fine, since padding turns it into one full block; ciphertext therefore
    // has at least 16 bytes.
    if (!encrypt && (input.empty() || input.size() % Aes256Cbc::kBlockSize != 0)) {
        return CryptoResult<Bytes>::Fail("ciphertext length is not a positive multiple of the block size");
    }
    CtxPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx) {
        return CryptoResult<Bytes>::Fail(OpenSslError("cannot create cipher context"));
    }
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) !=
        1) {
        return CryptoResult<Bytes>::Fail(OpenSslError("cannot initialise AES-256-CBC"));
    }
    // Padding adds 1 to 16 bytes: 5 bytes of plaintext become 16, and 16 become 32.
    Bytes out(input.size() + Aes256Cbc::kBlockSize);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) !=
        1) {
        return CryptoResult<Bytes>::Fail(OpenSslError(encrypt ? "encryption failed" : "decryption failed"));
    }
    int last = 0;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
        // Padding check failed: wrong key or damaged data. Never hand out the partial plaintext.
        ERR_clear_error();
        return CryptoResult<Bytes>::Fail(encrypt ? "encryption failed"
                                                 : "bad padding: wrong key or damaged ciphertext");
    }
    out.resize(static_cast<std::size_t>(written + last));
    return CryptoResult<Bytes>::Ok(std::move(out));
}

}  // namespace

CryptoResult<Bytes> Aes256Cbc::Encrypt(ByteView plaintext, ByteView key, ByteView iv) {
    return Run(true, plaintext, key, iv);
}

CryptoResult<Bytes> Aes256Cbc::Decrypt(ByteView ciphertext, ByteView key, ByteView iv) {
    return Run(false, ciphertext, key, iv);
}

}  // namespace platform
