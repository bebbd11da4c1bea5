/*
 * Checks encryption, text encodings, message tags, random bytes and UTF-8 decoding against known
 * vectors, round trips and malformed input. The vectors matter beside the round trips because a
 * mistake shared by both directions would cancel out in a round trip. Decryption and the Base64
 * and hex decoders answer bad input with a result that tests false, so tests assert on a result
 * before reading its value where the input is meant to be good.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crypto/Aes.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Hmac.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/crypto/Utf8.h"

namespace platform {
namespace {

// The text must be valid hex, as the result is unwrapped without a check.
Bytes Hex(std::string_view text) {
    return FromHex(text).value();
}

// 32 key bytes and 16 IV bytes, shared by the AES tests; a test that needs a different key alters
// a copy.
const Bytes kKey = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kIv = Hex("000102030405060708090a0b0c0d0e0f");

TEST(Aes256Cbc, MatchesPublishedVectorWithPaddingBlock) {
    // The four blocks are the published CBC-AES256 vector; a whole-block plaintext gains one full padding
    // block under PKCS7.
    Bytes plain =
        Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
            "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    auto sealed = Aes256Cbc::Encrypt(plain, kKey, kIv);
    ASSERT_TRUE(sealed) << sealed.error();
    // 64 plaintext bytes give 80 bytes out: the four vector blocks, then the encrypted padding
    // block.
    EXPECT_EQ(ToHex(sealed.value()),
              "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
              "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"
              "3f461796d6b0d6b2e0c2a72b4d80e644");
    auto opened = Aes256Cbc::Decrypt(sealed.value(), kKey, kIv);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened.value(), plain);
}

TEST(Aes256Cbc, RoundTripsEveryLengthAroundTheBlockSize) {
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
        Bytes plain(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Steps of 7, wrapping at 256, make neighbouring bytes and neighbouring blocks differ,
            // so shifted or swapped data would not compare equal.
            plain[i] = static_cast<std::uint8_t>(i * 7 + 3);
        }
        auto sealed = Aes256Cbc::Encrypt(plain, kKey, kIv);
        ASSERT_TRUE(sealed) << n;
        // Padding always adds 1 to 16 bytes: 0 gives 16, 15 gives 16, 16 gives 32 and 1000 gives
        // 1008.
        EXPECT_EQ(sealed.value().size(), (n / 16 + 1) * 16) << n;
        auto opened = Aes256Cbc::Decrypt(sealed.value(), kKey, kIv);
        ASSERT_TRUE(opened) << n;
        EXPECT_EQ(opened.value(), plain) << n;
    }
}

TEST(Aes256Cbc, BadInputFailsCleanly) {
    // 17 bytes of text, so two blocks of ciphertext.
    Bytes sealed = Aes256Cbc::Encrypt(AsBytes("{\"PlayerLTV\":1.5}"), kKey, kIv).value();
    Bytes otherKey = kKey;
    otherKey[0] ^= 0x01;
    Bytes damaged = sealed;
    // One changed bit scrambles the whole last block on decryption, padding included. CBC has no
    // tag, so this case and the wrong key show up through the padding alone; with other inputs the
    // padding could come out valid by chance, which is why these are fixed.
    damaged.back() ^= 0x40;
    // 29 of the 32 bytes are left, which is not a multiple of 16.
    Bytes cut(sealed.begin(), sealed.end() - 3);
    struct Case {
        const char* name;
        Bytes data, key, iv;
    };
    // Each row spoils one input and keeps the others good, so a failure points at a single check.
    const std::vector<Case> cases = {
        {"wrong key", sealed, otherKey, kIv},     {"damaged last block", damaged, kKey, kIv},
        {"not whole blocks", cut, kKey, kIv},     {"empty ciphertext", {}, kKey, kIv},
        {"short key", sealed, Bytes(16, 1), kIv}, {"short iv", sealed, kKey, Bytes(8, 1)},
    };
    for (const auto& c : cases) {
        auto opened = Aes256Cbc::Decrypt(c.data, c.key, c.iv);
        EXPECT_FALSE(opened) << c.name;
        EXPECT_FALSE(opened.error().empty()) << c.name;
    }
    // Encryption checks the key length too: 31 bytes is one short.
    EXPECT_FALSE(Aes256Cbc::Encrypt(AsBytes("x"), Bytes(31, 0), kIv));
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    struct Case {
        std::string plain, encoded;
    };
    // Lengths 0 to 6 go through each remainder of three twice or more, and so through no, two and
    // one padding characters.
    const std::vector<Case> cases = {{"", ""},
                                     {"f", "Zg=="},
                                     {"fo", "Zm8="},
                                     {"foo", "Zm9v"},
                                     {"foob", "Zm9vYg=="},
                                     {"fooba", "Zm9vYmE="},
                                     {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64::Encode(AsBytes(c.plain)), c.encoded);
        auto decoded = Base64::Decode(c.encoded);
        ASSERT_TRUE(decoded) << c.encoded;
        EXPECT_EQ(ToText(*decoded), c.plain);
    }
    // Every byte value must survive, zero included; the length of 256 also leaves a remainder of
    // one.
    Bytes all(256);
    for (int i = 0; i < 256; ++i) {
        all[i] = static_cast<std::uint8_t>(i);
    }
    EXPECT_EQ(Base64::Decode(Base64::Encode(all)), all);
    // Line breaks a text editor may add are skipped.
    EXPECT_EQ(ToText(Base64::Decode("Zm9v\r\nYmFy\n").value()), "foobar");
}

TEST(Base64, RejectsMalformedText) {
    // Covers incomplete groups, padding that is missing, misplaced or followed by more text, the
    // URL-safe alphabet's '-', and characters outside ASCII.
    for (std::string_view bad :
         {"Z", "Zg=", "Zm9", "Zm9v!", "Zg==Zg==", "=Zg=", "Zg=a", "Z===", "Zm-v", "Zm9v\xC3\xA9"}) {
        EXPECT_FALSE(Base64::Decode(bad)) << bad;
    }
    // The explicit length keeps the NUL in the view; built from the literal alone, the view would
    // end before it.
    EXPECT_FALSE(Base64::Decode(std::string_view("Zm9\0", 4)));
}

TEST(HmacSha256, MatchesPublishedVectors) {
    struct Case {
        Bytes key;
        std::string data, mac;
    };
    const std::vector<Case> cases = {
        {Bytes(20, 0x0b), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {Bytes{'J', 'e', 'f', 'e'}, "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // A key longer than the hash block is hashed first.
        {Bytes(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToHex(HmacSha256::Compute(c.key, AsBytes(c.data))), c.mac);
    }
    // An empty key and an empty message are legal.
    EXPECT_EQ(ToHex(HmacSha256::Compute({}, {})),
              "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(HmacSha256, EqualComparesWholeTags) {
    Sha256Digest a = HmacSha256::Compute(AsBytes("k"), AsBytes("v"));
    Sha256Digest b = a;
    EXPECT_TRUE(HmacSha256::Equal(a, b));
    // Changes the very last byte, which a comparison of only the leading bytes would miss.
    b[31] ^= 1;
    EXPECT_FALSE(HmacSha256::Equal(a, b));
    // A matching prefix is not enough: tags of different length are unequal.
    EXPECT_FALSE(HmacSha256::Equal(a, ByteView(a).first(16)));
}

TEST(Hex, RoundTripsAndRejectsBadDigits) {
    Bytes bytes{0x00, 0x7f, 0xab, 0xff};
    EXPECT_EQ(ToHex(bytes), "007fabff");
    // Both letter cases are read, while ToHex writes lower case.
    EXPECT_EQ(FromHex("007FABff"), bytes);
    // An odd count, then letters that are no hex digits. The last has four characters, so it must
    // fail on the space and not on its length.
    for (std::string_view bad : {"0", "0g", "zz", "12 4"}) {
        EXPECT_FALSE(FromHex(bad)) << bad;
    }
}

TEST(SecureRandom, DrawsDifferEachTime) {
    Bytes a = SecureRandom::Draw(32), b = SecureRandom::Draw(32);
    EXPECT_EQ(a.size(), 32u);
    // Two equal draws of 256 random bits are too unlikely to matter.
    EXPECT_NE(a, b);
    EXPECT_TRUE(SecureRandom::Draw(0).empty());
}

TEST(Utf8, ReplacesEachIllFormedSubpart) {
    struct Case {
        std::string_view in;
        bool valid;
        std::string_view decoded;
    };
    // EF BF BD is U+FFFD in UTF-8. One is written for each longest start of a valid sequence: E2
    // 82 could still have become a character, so it yields one, while C0 can start nothing, so C0
    // 80 yields two. F4 90 is already out of range at its second byte, so all four bytes are
    // replaced singly.
    const std::vector<Case> cases = {
        {"plain", true, "plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a\xC0\x80z", false, "a\xEF\xBF\xBD\xEF\xBF\xBDz"},              // overlong form
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
        {"\xE2\x82", false, "\xEF\xBF\xBD"},                              // cut short at the end
        {"\xE2\x82z", false, "\xEF\xBF\xBDz"},                            // cut short inside
        {"\xF5\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // above U+10FFFF
        {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8::IsValid(AsBytes(c.in)), c.valid) << c.in;
        EXPECT_EQ(Utf8::Decode(AsBytes(c.in)), c.decoded) << c.in;
    }
}

}  // namespace
}  // namespace platform
