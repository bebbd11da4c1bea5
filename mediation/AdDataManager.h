#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mediation/AdData.h"
#include "platform/crypto/Bytes.h"

namespace vora {

// Owns the one AdData record of the process and its file, "adData.dat" in the persistent data
// folder: the Base64 text of a random 16-byte IV followed by the AES-256-CBC (PKCS7) encryption of the
// record's JSON. The key is the key setting followed by the application identifier, so a file reads
// only under the setting and identifier that wrote it.
//
// A file that is there but cannot be used (unreadable, not Base64, too short, another key, damaged,
// not UTF-8, not a record) costs one error, and the start goes on as if there were no file: the
// record is built from the values given to Initialize. The file stays as it is until a save would
// write over it; that save first renames it to "adData.dat.damaged", unless such a copy exists
// already, which is kept: the first unusable file is the one most likely to hold the player's data
// (a run under the wrong key then loses nothing, not even over several runs).
//
// Main thread only.
class AdDataManager {
public:
    static constexpr std::string_view kFileName = "adData.dat";
    static constexpr std::string_view kLogPrefix = "AdDataManager";

    // The record; none until Initialize. Others read and change its fields in place and call SaveData.
    static inline std::optional<AdData> adData;

    static std::string FilePath();
    // The key text, built at its first use and kept for the process. Never logged.
    static const std::string& EncryptionKey();

    // With a usable file at FilePath, the record becomes the file's (the arguments are ignored); with
    // none, or one that cannot be used (see LoadData), a record of the given values: absent numbers 0, absent
    // texts empty, absent cool-downs -1 and an absent buffer-check interval 1800. Writes nothing.
    static void Initialize(
        std::optional<std::int32_t> interstitial_count = {},
        std::optional<std::int32_t> rewarded_video_count = {}, std::optional<float> ltv = {},
        std::optional<std::int32_t> ads_miss = {}, std::optional<std::string> bannerSDK = {},
        std::optional<std::string> interstitialSDK = {}, std::optional<std::string> rewardedVideoSDK = {},
        std::optional<std::string> sdks = {}, std::optional<float> interstitialCooldown = {},
        std::optional<float> rewardedVideoCooldown = {}, std::optional<float> bufferCheckInterval = {});

    // The file's record; on any failure the error "Failed to load or decrypt data: " + the failing step
    // and the zero record (every number 0, every text empty).
    static AdData LoadData();

    // Writes the record over the file (atomically), by the writer thread (platform::SaveWriter): the
    // record is taken now, the file is written and a failure told later. Without a record, or on any
    // failure, an error "Failed to save data: ..." and the file is left as it was; the record is never
    // changed.
    static void SaveData();

    // The cipher steps of the file format. Every Encrypt uses a new IV (taken from a per-thread batch
    // of secure random bytes); it throws std::runtime_error only if the system's random source fails.
    static std::string Encrypt(std::string_view plainText, std::string_view key);
    // The plaintext, or the failing step ("the text is not Base64", "cannot decrypt (bad padding: ...)").
    static platform::CryptoResult<std::string> Decrypt(std::string_view cipherText, std::string_view key);
    // The AES key of a key text: its bytes padded with blanks to 32, then cut to 32.
    static platform::Bytes DeriveKey(std::string_view key);

    // Drops the record, the key and a pending set-aside, as a new process starts; for tests (the
    // process reset calls it).
    static void ResetForTesting();

    AdDataManager() = delete;
};

}  // namespace vora
