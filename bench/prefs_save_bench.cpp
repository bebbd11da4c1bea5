// Cost of the preference stores' end-of-frame save: a frame that changed nothing (most frames: the
// check alone), a frame that changed one tamper-resistant value (one atomic write of the file with its
// flush to the disk, and the MACs of every entry), and a frame that changed a value in each store; each
// waits for the writer thread, as a pause or a quit does. Last, the main thread's share of a frame's save
// as the end-of-frame hook makes it: the copy handed to the writer thread, which writes it meanwhile.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/Floor.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SaveWriter.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/Storage.h"

namespace {

// A scratch data folder holding stores as a player's hold them after some play.
class Folder {
public:
    explicit Folder(benchmark::State& state) {
        path_ = (std::filesystem::temp_directory_path() / "slicefit-bench-XXXXXX").string();
        if (::mkdtemp(path_.data()) == nullptr) {
            state.SkipWithError("cannot create a scratch folder");
            path_.clear();
            return;
        }
        platform::Log::SetStderrEnabled(false);
        platform::Application::SetPersistentDataPath(path_);
        for (const char* key :
             {"key_COUP_st", "svdLVL", "cSkn", "num_proposed", "usedFreeUndo", "usedFreeTrash",
              "usedFreeHammer", "rvUsedCountUndo", "rvUsedCountTrash", "rvUsedCountHammer", "rvSequenceCount",
              "CV_SNG_currentLevel", "KEY_ach_unlocked", "adsMissedCounter"}) {
            platform::SecurePrefs::SetInt(key, 3);
        }
        platform::SecurePrefs::SetString("CV_ID", "0f8fad5b-d9cb-469f-a165-70867728950e");
        platform::SecurePrefs::SetString("cSknLst", "0,1,2,3");
        platform::SecurePrefs::SetFloat("cumulative_Timer", 1234.5f);
        for (const char* key :
             {"fx", "music", "vibration", "tutorialShowed", "tutorialHammer", "tutorialTrash",
              "lastLevelWhereShowedRate", "showedRate", "CV_consentAlreadyGiven"}) {
            platform::PlayerPrefs::SetInt(key, 1);
        }
        if (!platform::Storage::FlushAll()) {
            state.SkipWithError("cannot save in the scratch folder");
        }
    }
    ~Folder() {
        if (path_.empty()) {
            return;
        }
        platform::Application::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        platform::Log::SetStderrEnabled(true);
    }
    bool ok() const { return !path_.empty(); }

private:
    std::string path_;
};

void BM_EndOfFrameNothingChanged(benchmark::State& state) {
    Folder folder(state);
    if (!folder.ok()) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::Storage::FlushAll());
    }
}
BENCHMARK(BM_EndOfFrameNothingChanged);

void BM_EndOfFrameOneSecureChange(benchmark::State& state) {
    Folder folder(state);
    if (!folder.ok()) {
        return;
    }
    int level = 0;
    for (auto _ : state) {
        platform::SecurePrefs::SetInt("svdLVL", ++level);
        benchmark::DoNotOptimize(platform::Storage::FlushAll());
    }
}
BENCHMARK(BM_EndOfFrameOneSecureChange)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A frame that changes a value in each store, then saves as a pause does (waiting for the writer) or,
// with `mainThreadShare`, as the end-of-frame hook does, timing only the main thread's part.
void TimeBothStoresChanged(benchmark::State& state, bool mainThreadShare) {
    Folder folder(state);
    if (!folder.ok()) {
        return;
    }
    int n = 0;
    for (auto _ : state) {
        ++n;
        platform::SecurePrefs::SetInt("svdLVL", n);
        platform::PlayerPrefs::SetInt("fx", n % 2);
        if (!mainThreadShare) {
            benchmark::DoNotOptimize(platform::Storage::FlushAll());
            continue;
        }
        platform::PlayerPrefs::SaveLater();
        platform::SecurePrefs::SaveLater();
        platform::SaveWriter::FrameEnd();
        // The writer's part is not the frame's: at 30 frames a second it is done before the next one.
        state.PauseTiming();
        platform::SaveWriter::Flush();
        state.ResumeTiming();
    }
}

void BM_EndOfFrameBothStoresChanged(benchmark::State& state) {
    TimeBothStoresChanged(state, false);
}
BENCHMARK(BM_EndOfFrameBothStoresChanged)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_EndOfFrameBothStoresChangedMainThreadShare(benchmark::State& state) {
    TimeBothStoresChanged(state, true);
}
BENCHMARK(BM_EndOfFrameBothStoresChangedMainThreadShare)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
