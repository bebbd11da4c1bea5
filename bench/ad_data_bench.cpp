// Cost of writing the ad data file: the manager's Encrypt (key bytes, IV draw, cipher, Base64) beside
// the bare cipher over the same JSON bytes and key, beside the IV draw and Base64 steps alone, and a
// whole SaveData (serialise, encrypt, atomic write with its flush to the disk, by the writer thread),
// and the main thread's share of it (serialise, encrypt, hand over).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/Floor.h"
#include "mediation/AdData.h"
#include "mediation/AdDataManager.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/SaveWriter.h"

namespace {

// A record as a player's file holds it after some play.
vora::AdData Record() {
    vora::AdData d;
    d.PayingInterstitialCount = 48;
    d.PayingRewardedVideoCount = 17;
    d.PlayerLTV = 0.73519f;
    d.AdsMissCounter = 2;
    d.BannerSDK = "max";
    d.InterstitialSDK = "max,levelplay";
    d.RewardedVideoSDK = "max,levelplay";
    d.SDKs = "max,levelplay";
    d.InterstitialCooldown = 30.0f;
    d.RewardedVideoCooldown = 3.0f;
    d.BufferCheckInterval = 1800.0f;
    return d;
}

void BM_AdDataManagerEncrypt(benchmark::State& state) {
    const std::string json = Record().ToJson();
    const std::string& key = vora::AdDataManager::EncryptionKey();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vora::AdDataManager::Encrypt(json, key));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_AdDataManagerEncrypt);

void BM_BareAes256CbcEncrypt(benchmark::State& state) {
    const std::string json = Record().ToJson();
    const platform::Bytes key = vora::AdDataManager::DeriveKey(vora::AdDataManager::EncryptionKey());
    const std::array<std::uint8_t, platform::Aes256Cbc::kIvSize> iv{1, 2,  3,  4,  5,  6,  7,  8,
                                                                    9, 10, 11, 12, 13, 14, 15, 16};
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Aes256Cbc::Encrypt(platform::AsBytes(json), key, iv));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_BareAes256CbcEncrypt);

// The steps Encrypt adds around the cipher, without it: one secure draw of an IV (Encrypt takes its
// IVs from a batch drawn 16 at a time, which is what keeps it close to the bare cipher), and the
// Base64 text of a buffer of the file's size.
void BM_IvDrawAndBase64(benchmark::State& state) {
    const std::string json = Record().ToJson();
    const platform::Bytes buffer(platform::Aes256Cbc::kIvSize + (json.size() / 16 + 1) * 16, 0x5a);
    std::array<std::uint8_t, platform::Aes256Cbc::kIvSize> iv{};
    for (auto _ : state) {
        platform::SecureRandom::Fill(iv);
        benchmark::DoNotOptimize(iv);
        benchmark::DoNotOptimize(platform::Base64::Encode(buffer));
    }
}
BENCHMARK(BM_IvDrawAndBase64);

void BM_IvDraw(benchmark::State& state) {
    std::array<std::uint8_t, platform::Aes256Cbc::kIvSize> iv{};
    for (auto _ : state) {
        platform::SecureRandom::Fill(iv);
        benchmark::DoNotOptimize(iv);
    }
}
BENCHMARK(BM_IvDraw);

void BM_Base64(benchmark::State& state) {
    const std::string json = Record().ToJson();
    const platform::Bytes buffer(platform::Aes256Cbc::kIvSize + (json.size() / 16 + 1) * 16, 0x5a);
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Base64::Encode(buffer));
    }
}
BENCHMARK(BM_Base64);

void BM_ToJson(benchmark::State& state) {
    const vora::AdData record = Record();
    for (auto _ : state) {
        benchmark::DoNotOptimize(record.ToJson());
    }
}
BENCHMARK(BM_ToJson);

// The whole save into a folder of its own, waited for; the flush to the disk dominates. With
// `mainThreadShare`, only what the main thread does is timed, the writer's part not.
void TimeSaves(benchmark::State& state, bool mainThreadShare) {
    std::string folder = (std::filesystem::temp_directory_path() / "slicefit-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("cannot create a scratch folder");
        return;
    }
    platform::Log::SetStderrEnabled(false);
    platform::Application::SetPersistentDataPath(folder);
    vora::AdDataManager::adData = Record();
    for (auto _ : state) {
        vora::AdDataManager::SaveData();
        if (mainThreadShare) {
            state.PauseTiming();
        }
        platform::SaveWriter::Flush();
        if (mainThreadShare) {
            state.ResumeTiming();
        }
    }
    vora::AdDataManager::ResetForTesting();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    platform::Log::SetStderrEnabled(true);
}

void BM_SaveData(benchmark::State& state) {
    TimeSaves(state, false);
}
BENCHMARK(BM_SaveData)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SaveDataMainThreadShare(benchmark::State& state) {
    TimeSaves(state, true);
}
BENCHMARK(BM_SaveDataMainThreadShare)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
