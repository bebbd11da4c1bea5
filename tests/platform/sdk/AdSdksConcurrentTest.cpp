#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/sdk/EventLog.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"
#include "tests/support/AdUnits.h"
#include "tests/support/FreeSdks.h"

namespace platform::sdk {
namespace {

using levelplay::LevelPlay;
using max::MaxSdk;
using max::MaxSdkCallbacks;

// Busy work that the compiler keeps: widens a race window without sleeping.
void Spin(int n) {
    std::atomic<int> x{0};
    for (int i = 0; i < n; ++i) {
        x.fetch_add(1, std::memory_order_relaxed);
    }
}

// Both SDKs in free mode with instant answers; everything put back afterwards.
class AdSdksConcurrentTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventLog::SetFilePath("");  // no data folder here
        free_.Start({{"sdk.max", test::FreeSdks::InstantAdAnswers()},
                     {"sdk.levelplay", test::FreeSdks::InstantAdAnswers()}},
                    11, [] {
                        (void)MaxSdk::simulation();
                        (void)LevelPlay::simulation();
                    });
        MaxSdk::InitializeSdk();
        LevelPlay::Init(test::kLpApp);
        ASSERT_TRUE(
            test::FreeSdks::WaitFor([] { return MaxSdk::IsInitialized() && LevelPlay::IsInitialized(); }));
    }
    void TearDown() override {
        free_.Stop();
        MaxSdk::Reset();
        LevelPlay::Reset();
        OnScreenAds::Reset();
        EventLog::SetFilePath(std::nullopt);
    }
    test::FreeSdks free_;
};

TEST_F(AdSdksConcurrentTest, ConcurrentFreeModeCallbacksWhileTheMainThreadRegistersAndUnregisters) {
    constexpr int kLoads = 300;
    std::atomic<int> maxLoaded{0}, lpLoaded{0}, wrongThread{0};
    const auto maxThread = MaxSdk::simulation().workerThreadId();
    const auto lpThread = LevelPlay::simulation().workerThreadId();
    auto& inter = MaxSdkCallbacks::Interstitial();
    inter.OnAdLoadedEvent.Subscribe([&](const std::string&, max::AdInfoPtr) {
        wrongThread += std::this_thread::get_id() != maxThread;
        ++maxLoaded;
    });
    std::vector<std::unique_ptr<levelplay::LevelPlayInterstitialAd>> ads;
    for (int i = 0; i < kLoads; ++i) {
        auto ad = std::make_unique<levelplay::LevelPlayInterstitialAd>(test::kLpInter);
        ad->OnAdLoaded.Subscribe([&](levelplay::LevelPlayAdInfoPtr) {
            wrongThread += std::this_thread::get_id() != lpThread;
            ++lpLoaded;
        });
        ad->LoadAd();
        // The show makes each MAX ad leave its slot, so every load is answered anew.
        MaxSdk::LoadInterstitial(test::kMaxInter);
        const auto token = inter.OnAdLoadedEvent.Subscribe([](const std::string&, max::AdInfoPtr) {});
        for (auto* list : {&inter.OnAdDisplayFailedEvent}) {
            list->Unsubscribe(
                list->Subscribe([](const std::string&, const max::ErrorInfo&, max::AdInfoPtr) {}));
        }
        const auto ownToken = ad->OnAdDisplayed.Subscribe([](levelplay::LevelPlayAdInfoPtr) {});
        inter.OnAdLoadedEvent.Unsubscribe(token);
        ad->OnAdDisplayed.Unsubscribe(ownToken);
        if (MaxSdk::IsInterstitialReady(test::kMaxInter)) {
            MaxSdk::ShowInterstitial(test::kMaxInter);
        }
        ads.push_back(std::move(ad));
    }
    ASSERT_TRUE(test::FreeSdks::WaitFor([&] { return lpLoaded.load() == kLoads; }));
    ASSERT_TRUE(test::FreeSdks::WaitFor([&] { return maxLoaded.load() > 0; }));
    // The handlers above count into this frame's locals: no answer may still be running into them once
    // the body returns.
    SdkHarness::Stop();
    EXPECT_EQ(wrongThread.load(), 0);
}

// Once DestroyAd has returned, the object's handlers never start; a callback already running finishes
// before DestroyAd returns.
TEST_F(AdSdksConcurrentTest, ConcurrentDestroyAdRacingACallback) {
    constexpr int kRounds = 400;
    std::atomic<int> lateStarts{0}, unfinished{0}, heard{0};
    for (int round = 0; round < kRounds; ++round) {
        auto destroyed = std::make_shared<std::atomic<bool>>(false);
        auto inside = std::make_shared<std::atomic<bool>>(false);
        levelplay::LevelPlayInterstitialAd ad(test::kLpInter);
        ad.OnAdLoaded.Subscribe([&, destroyed, inside](levelplay::LevelPlayAdInfoPtr) {
            inside->store(true);
            lateStarts += destroyed->load();
            ++heard;
            Spin(2000);
            inside->store(false);
        });
        ad.LoadAd();
        Spin(round * 10);
        ad.DestroyAd();
        unfinished += inside->load();
        destroyed->store(true);
    }
    EXPECT_EQ(lateStarts.load(), 0);
    EXPECT_EQ(unfinished.load(), 0);
    EXPECT_GT(heard.load(), 0);  // the race was run: some callbacks came before the destroy
}

}  // namespace
}  // namespace platform::sdk
