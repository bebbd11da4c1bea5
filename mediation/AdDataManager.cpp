#include "mediation/AdDataManager.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <utility>

#include "mediation/Logs.h"
#include "platform/core/MainThread.h"
#include "platform/core/ResetRegistry.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/crypto/Utf8.h"
#include "platform/storage/Application.h"
#include "platform/storage/Files.h"
#include "platform/storage/SaveWriter.h"
#include "platform/storage/Settings.h"
#include "platform/storage/UnsavedFiles.h"

namespace vora {
namespace {

struct State {
    std::optional<std::string> key;
    // The file at FilePath could not be used: the next save sets it aside before writing.
    bool setAsidePending = false;
};

// Built on the first call, so its use does not depend on the order in which globals of different
// source files are initialised.
State& S() {
    static State state;
    return state;
}

// Nothing reads this constant; its initialiser exists to register the reset at program start.
[[maybe_unused]] const bool kResetRegistered =
    platform::ResetRegistry::Add("vora::AdDataManager", [] { AdDataManager::ResetForTesting(); });

// Anything at the path, a regular file or not.
bool SomethingAt(const std::string& path) {
    return platform::Files::Exists(path) || platform::Files::ReplaceProblem(path).has_value();
}

void LoadError(std::string_view step) {
    Logs::Error("Failed to load or decrypt data: " + std::string(step), AdDataManager::kLogPrefix);
}

void SaveError(std::string_view why) {
    Logs::Error("Failed to save data: " + std::string(why), AdDataManager::kLogPrefix);
}

// The file's record, or none when the file cannot be used; then the error is logged and the next
// save sets the file aside before it writes.
std::optional<AdData> ReadRecord() {
    // The file read is the one last saved, never one that a save still on its way replaces.
    platform::SaveWriter::Flush();
    const std::string path = AdDataManager::FilePath();
    auto damaged = [&](std::string_view step) -> std::optional<AdData> {
        LoadError(step);
        S().setAsidePending = SomethingAt(path);
        return std::nullopt;
    };
    std::string readError;
    const std::optional<std::string> text = platform::Files::Read(path, &readError);
    if (!text) {
        return damaged("cannot read the file (" + readError + ")");
    }
    if (text->empty()) {
        return damaged("the file is empty");
    }
    platform::CryptoResult<std::string> plain = AdDataManager::Decrypt(*text, AdDataManager::EncryptionKey());
    if (!plain) {
        return damaged(plain.error());
    }
    std::string jsonError;
    std::optional<AdData> record = AdData::FromJson(plain.value(), &jsonError);
    if (!record) {
        return damaged(jsonError);
    }
    S().setAsidePending = false;
    return record;
}

// Fresh IVs drawn from the secure source a batch at a time: one draw costs about as much as the
// whole cipher step, and most of it is the source's fixed cost per call. Each IV is handed out
// once and wiped from the batch.
class IvBatch {
public:
    static constexpr std::size_t kIvs = 16;

    // The third call on a batch, with used_ at 2, takes bytes 32 to 47.
    void Next(std::span<std::uint8_t, platform::Aes256Cbc::kIvSize> out) {
        // used_ goes back to 0 only once Fill has returned, so if Fill throws, the batch still
        // counts as spent and the next call draws again.
        if (used_ == kIvs) {
            platform::SecureRandom::Fill(bytes_);
            used_ = 0;
        }
        const auto iv = std::span(bytes_).subspan(used_ * out.size(), out.size());
        std::copy(iv.begin(), iv.end(), out.begin());
        std::fill(iv.begin(), iv.end(), std::uint8_t{0});
        ++used_;
    }

private:
    std::array<std::uint8_t, kIvs * platform::Aes256Cbc::kIvSize> bytes_{};
    // Starts as spent, so the first call fills the batch and the initial zeros are never handed
    // out as an IV.
    std::size_t used_ = kIvs;
};

}  // namespace

std::string AdDataManager::FilePath() {
    return platform::Files::Join(platform::Application::persistentDataPath(), kFileName);
}

// Joins the stored setting and the application identifier once, then keeps the result until
// ResetForTesting; a later change of the setting is not seen before that. Both parts must stay the
// same between runs, or the saved file can no longer be read.
const std::string& AdDataManager::EncryptionKey() {
    State& s = S();
    if (!s.key) {
        s.key = platform::Settings::GetString(platform::SettingKeys::kAdDataKey) +
                platform::Application::identifier();
    }
    return *s.key;
}

// Fits any text to the 32 bytes AES-256 needs: a 20-byte key gets 12 spaces added, and a 40-byte
// key loses its last 8 bytes. Encrypt and Decrypt both go through here, and changing the rule
// would make existing files unreadable.
platform::Bytes AdDataManager::DeriveKey(std::string_view key) {
    platform::Bytes bytes(platform::Aes256Cbc::kKeySize, static_cast<std::uint8_t>(' '));
    const platform::ByteView text = platform::AsBytes(key);
    std::copy_n(text.begin(), std::min(text.size(), bytes.size()), bytes.begin());
    return bytes;
}

void AdDataManager::Initialize(std::optional<std::int32_t> interstitial_count,
                               std::optional<std::int32_t> rewarded_video_count, std::optional<float> ltv,
                               std::optional<std::int32_t> ads_miss, std::optional<std::string> bannerSDK,
                               std::optional<std::string> interstitialSDK,
                               std::optional<std::string> rewardedVideoSDK, std::optional<std::string> sdks,
                               std::optional<float> interstitialCooldown,
                               std::optional<float> rewardedVideoCooldown,
                               std::optional<float> bufferCheckInterval) {
    if (!platform::MainThreadOnly("AdDataManager::Initialize")) {
        return;
    }
    // A save still on its way finishes first: the file read is the one last saved, and its temporary
    // file is not taken for the leftover of a save that died.
    platform::SaveWriter::Flush();
    const std::string path = FilePath();
    // A save that died half-way leaves its temporary file; no save of this process is under way now.
    platform::Files::RemoveLeftoverTemporaries(path);
    if (SomethingAt(path)) {
        // An unusable file is no record of this player: its zero record would have no SDK lists, which
        // everyone downstream reads as a player without ads, for good once it is saved. The record
        // starts as if there were no file; the file itself is kept aside by the first save.
        if (std::optional<AdData> stored = ReadRecord()) {
            adData = std::move(*stored);
            return;
        }
    }
    AdData record;
    record.PayingInterstitialCount = interstitial_count.value_or(0);
    record.PayingRewardedVideoCount = rewarded_video_count.value_or(0);
    record.PlayerLTV = ltv.value_or(0.0f);
    record.AdsMissCounter = ads_miss.value_or(0);
    record.BannerSDK = std::move(bannerSDK).value_or(std::string{});
    record.InterstitialSDK = std::move(interstitialSDK).value_or(std::string{});
    record.RewardedVideoSDK = std::move(rewardedVideoSDK).value_or(std::string{});
    record.SDKs = std::move(sdks).value_or(std::string{});
    record.InterstitialCooldown = interstitialCooldown.value_or(-1.0f);
    record.RewardedVideoCooldown = rewardedVideoCooldown.value_or(-1.0f);
    record.BufferCheckInterval = bufferCheckInterval.value_or(1800.0f);
    adData = std::move(record);
}

AdData AdDataManager::LoadData() {
    if (!platform::MainThreadOnly("AdDataManager::LoadData")) {
        return AdData{};
    }
    return ReadRecord().value_or(AdData{});
}

void AdDataManager::SaveData() {
    if (!platform::MainThreadOnly("AdDataManager::SaveData")) {
        return;
    }
    if (!adData) {
        return SaveError("there is no ad data record to save");
    }
    std::string contents;
    try {
        contents = Encrypt(adData->ToJson(), EncryptionKey());
    } catch (const std::exception& e) {
        return SaveError(e.what());
    }
    const std::string path = FilePath();
    State& s = S();
    if (s.setAsidePending) {
        const std::string aside = path + ".damaged";
        if (SomethingAt(path) && !SomethingAt(aside)) {
            std::string error;
            if (!platform::Files::SetAside(path, &error)) {
                // Writing now would destroy the only copy of what the file held.
                platform::UnsavedFiles::Note(path, true);
                return SaveError("the unusable file there cannot be set aside (" + error + ")");
            }
        }
        s.setAsidePending = false;
    }
    // Written by the writer thread; its outcome is told on the main thread.
    platform::SaveWriter::Submit(
        path,
        [path, contents = std::move(contents)] {
            platform::SaveWriter::Outcome outcome;
            outcome.ok = platform::Files::WriteAtomic(path, contents, &outcome.error);
            return outcome;
        },
        [path](const platform::SaveWriter::Outcome& outcome) {
            platform::UnsavedFiles::Note(path, !outcome.ok);
            if (!outcome.ok) {
                SaveError(outcome.error);
            }
        });
}

// The IV is fresh for each call, so the same text and key give different output every time.
// Failure is thrown here, whereas Decrypt returns it as a result.
std::string AdDataManager::Encrypt(std::string_view plainText, std::string_view key) {
    const platform::Bytes aesKey = DeriveKey(key);
    std::array<std::uint8_t, platform::Aes256Cbc::kIvSize> iv{};
    // Per thread, so that Encrypt stays callable from any thread without a lock.
    thread_local IvBatch batch;
    batch.Next(iv);
    platform::CryptoResult<platform::Bytes> cipher =
        platform::Aes256Cbc::Encrypt(platform::AsBytes(plainText), aesKey, iv);
    if (!cipher) {
        throw std::runtime_error(cipher.error());
    }
    platform::Bytes buffer;
    buffer.reserve(iv.size() + cipher.value().size());
    // The IV goes in front, unencrypted, because Decrypt needs those same bytes and cuts them off
    // the start.
    buffer.insert(buffer.end(), iv.begin(), iv.end());
    buffer.insert(buffer.end(), cipher.value().begin(), cipher.value().end());
    return platform::Base64::Encode(buffer);
}

platform::CryptoResult<std::string> AdDataManager::Decrypt(std::string_view cipherText,
                                                           std::string_view key) {
    using Result = platform::CryptoResult<std::string>;
    const std::optional<platform::Bytes> bytes = platform::Base64::Decode(cipherText);
    if (!bytes) {
        return Result::Fail("the text is not Base64");
    }
    constexpr std::size_t kIv = platform::Aes256Cbc::kIvSize;
    // The split below needs a whole IV. Data of exactly 16 bytes passes and leaves an empty cipher
    // text for the AES step to judge.
    if (bytes->size() < kIv) {
        return Result::Fail("the data is shorter than its 16-byte IV");
    }
    const platform::Bytes aesKey = DeriveKey(key);
    const platform::ByteView all(*bytes);
    platform::CryptoResult<platform::Bytes> plain =
        platform::Aes256Cbc::Decrypt(all.subspan(kIv), aesKey, all.first(kIv));
    if (!plain) {
        return Result::Fail("cannot decrypt (" + plain.error() + ")");
    }
    // Decryption under a wrong key can succeed and yield noise, so the text is checked here before
    // LoadData hands it to the JSON reader.
    if (!platform::Utf8::IsValid(plain.value())) {
        return Result::Fail("the decrypted data is not UTF-8 text");
    }
    return Result::Ok(platform::ToText(plain.value()));
}

// Forgets the cached key along with the flag, so the next use reads the setting again. The
// per-thread IV batches are left alone.
void AdDataManager::ResetForTesting() {
    adData.reset();
    S() = State{};
}

}  // namespace vora
