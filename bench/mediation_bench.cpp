// The mediation's per-show and per-frame costs: choosing the SDK to show over a full buffer, and a
// whole load -> buffer -> rank -> show -> close cycle of both SDKs, stepped frame by frame, with the
// main thread's time per frame as the counter that matters (budget: 50 us of a 33.3 ms frame).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "mediation/AdPriorityManager.h"
#include "mediation/IDs.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Loader.h"
#include "mediation/VORA_Manager.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ResetRegistry.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/Sdks.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"

namespace {

using namespace vora;  // NOLINT: a benchmark file, not a header
using platform::sdk::levelplay::LevelPlay;
using platform::sdk::max::MaxSdk;
// Simulated seconds per frame, so 30 frames advance the platform clock by one second whatever wall
// time they take.
constexpr double kDelta = 1.0 / 30.0;

// A stepped engine with both SDKs initialised, torn down with the bench.
class World {
public:
    World() {
        platform::Log::SetStderrEnabled(false);
        // Runs before anything is created or configured, so that process-wide state left by an
        // earlier benchmark is gone and the set-up below is not wiped.
        platform::ResetRegistry::ResetAll();
        platform::sdk::EventLog::SetFilePath("");
        platform::sdk::EventLog::SetCaptureEnabled(false);
        platform::sdk::CreateSdks();
        engine_ = std::make_unique<platform::Engine>();
        platform::sdk::SdkHarness::Start(platform::sdk::SdkMode::Stepped, 1);
        // Ties the stepped harness to this engine, so the SDKs' simulated work moves on with the
        // frames that Frames() runs.
        platform::sdk::SdkHarness::InstallFrameHook(*engine_);
        MainThreadDispatcher::Create();
        IDs::SetIDs(VORA_IDsConfig::FromSettings());
        Status::VORA_SDKs = {{VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}};
        Status::interstitialSDKs = {{VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}};
        Status::rewardedVideoSDKs = {{VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}};
        platform::GameObject::Create("VORA_Manager").AddComponent<VORA_Manager>();
        MaxSdk::InitializeSdk();
        LevelPlay::Init(*IDs::appID_LEVELPLAY);
        // One simulated second for the two initialisations to be answered before a benchmark
        // starts loading.
        Frames(30);
    }
    // The harness stops while the engine it is hooked into still exists, and the process-wide
    // reset waits until both are done. Log output returns last, so the teardown stays quiet too.
    ~World() {
        platform::sdk::SdkHarness::Stop();
        engine_.reset();
        platform::ResetRegistry::ResetAll();
        platform::sdk::EventLog::SetFilePath(std::nullopt);
        platform::Log::SetStderrEnabled(true);
    }
    // Returns the main thread's wall time of the frames, in seconds.
    double Frames(int n) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) {
            // The clock moves before the engine runs, so each frame already sees its own new time.
            platform::Clock::Advance(kDelta);
            engine_->Frame(kDelta);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    // Held by pointer so that it can be built after the constructor's reset and destroyed before
    // the destructor's.
    std::unique_ptr<platform::Engine> engine_;
};

// Stands in for the package listeners: buffers each loaded ad after registering its load revenue.
struct Buffering {
    static void Interstitial(AdInfoPtr info) {
        // Revenue goes in ahead of the ad, so no ad sits in the buffer without its load revenue
        // registered.
        AdPriorityManager::Register_Revenue_OnLoad(info->SDK(), info->GetAdRevenue(), VORA_Type::INTERSTITIAL,
                                                   info->GetAdNetwork());
        AdPriorityManager::Add(VORA_Type::INTERSTITIAL, info);
    }
    static void Rewarded(AdInfoPtr info) {
        AdPriorityManager::Register_Revenue_OnLoad(info->SDK(), info->GetAdRevenue(),
                                                   VORA_Type::REWARDED_VIDEO, info->GetAdNetwork());
        AdPriorityManager::Add(VORA_Type::REWARDED_VIDEO, info);
    }
    // Call after World is built, since its constructor resets process-wide state, and before the
    // first load, or that ad's loaded event would find no handler to buffer it.
    static void Listen() {
        using H = VORA_EventsManager;
        H::InterstitialLoadedTriggered.Subscribe(H::onInterstitialLoaded::Static<&Interstitial>());
        H::RewardedVideoLoadedTriggered.Subscribe(H::onRewardedVideoLoaded::Static<&Rewarded>());
    }
};

void BM_GetInterstitalSDKToShowOverAFullBuffer(benchmark::State& state) {
    World world;
    // Lists three SDKs although two are loaded below; the null ad added by hand supplies the
    // remaining buffer entry.
    Status::interstitialSDKs = {{VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY, VORA_SDKs::GOOGLE}};
    Buffering::Listen();
    VORA_Loader::LoadInterstitial(VORA_SDKs::MAX);
    VORA_Loader::LoadInterstitial(VORA_SDKs::LEVELPLAY);
    world.Frames(60);
    AdPriorityManager::Add(VORA_Type::INTERSTITIAL, nullptr);
    // A part-filled buffer would time a different and cheaper choice, so the run ends with an
    // error instead.
    if (!AdPriorityManager::IsBufferFull(VORA_Type::INTERSTITIAL, false)) {
        state.SkipWithError("buffer not full");
        return;
    }
    // No Remove follows the choice here, unlike in the cycle benchmark, so the iterations all
    // choose over the same buffer.
    for (auto _ : state) {
        benchmark::DoNotOptimize(AdPriorityManager::GetInterstitalSDKToShow());
    }
}
BENCHMARK(BM_GetInterstitalSDKToShowOverAFullBuffer)->Unit(benchmark::kNanosecond);

// One iteration runs 60 + 2 * (180 + 420) + 60 = 1320 frames, or 44 simulated seconds. The timed
// spans cover the frames, the choices and the show calls; the load calls lie outside them.
void BM_AdCycleOfBothSdksPerFrame(benchmark::State& state) {
    World world;
    Buffering::Listen();
    double mainThreadSeconds = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        for (const VORA_SDKs sdk : {VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}) {
            VORA_Loader::LoadInterstitial(sdk);
            VORA_Loader::LoadRewardedVideo(sdk);
        }
        mainThreadSeconds += world.Frames(60);
        frames += 60;
        for (int round = 0; round < 2; ++round) {
            const auto start = std::chrono::steady_clock::now();
            const VORA_SDKs i = AdPriorityManager::GetInterstitalSDKToShow();
            // Choosing and removing are separate steps: the entry is taken out before its ad is
            // shown, so a later round cannot pick the same one.
            AdPriorityManager::Remove(VORA_Type::INTERSTITIAL, i);
            if (i == VORA_SDKs::MAX) {
                MaxSdk::ShowInterstitial(*IDs::InterstitialAdUnit_MAX);
            } else if (VORA_Loader::levelplay_interstitialAd) {
                VORA_Loader::levelplay_interstitialAd->ShowAd();
            }
            mainThreadSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // Six simulated seconds for the interstitial to show and close before the rewarded
            // video starts; the rewarded video gets fourteen.
            mainThreadSeconds += world.Frames(180);
            const auto start2 = std::chrono::steady_clock::now();
            const VORA_SDKs r = AdPriorityManager::GetRewardedVideoSDKToShow();
            AdPriorityManager::Remove(VORA_Type::REWARDED_VIDEO, r);
            if (r == VORA_SDKs::MAX) {
                MaxSdk::ShowRewardedAd(*IDs::RewardedVideoAdUnit_MAX);
            } else if (VORA_Loader::levelplay_rewardedAd) {
                VORA_Loader::levelplay_rewardedAd->ShowAd();
            }
            mainThreadSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start2).count();
            mainThreadSeconds += world.Frames(420);
            frames += 600;
            // Reloading after the first round gives the second one a choice between both SDKs
            // again. The last round skips it because the next iteration begins by loading all four
            // ads.
            if (round == 0) {
                // The shown SDKs load again, as the closed handlers would ask.
                VORA_Loader::LoadInterstitial(i);
                VORA_Loader::LoadRewardedVideo(r);
                mainThreadSeconds += world.Frames(60);
                frames += 60;
            }
        }
    }
    // For example, 0.0396 s over 3960 frames gives 10 us per frame, which is 0.03 percent of a
    // 33.3 ms frame; the 50 us budget is 0.15 percent.
    state.counters["us_per_frame"] = frames > 0 ? mainThreadSeconds / static_cast<double>(frames) * 1e6 : 0.0;
    state.counters["budget_pct"] =
        frames > 0 ? mainThreadSeconds / static_cast<double>(frames) / kDelta * 100.0 : 0.0;
}
// The count is fixed because each iteration is a long scenario: three of them already average the
// counters over 3960 frames.
BENCHMARK(BM_AdCycleOfBothSdksPerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
