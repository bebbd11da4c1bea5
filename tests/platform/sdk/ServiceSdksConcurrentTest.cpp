#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sdk/EventLog.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/firebase/FirebaseRemoteConfig.h"
#include "platform/sdk/singular/Singular.h"
#include "platform/sdk/store/Store.h"
#include "platform/storage/Application.h"
#include "platform/storage/Settings.h"
#include "tests/support/FreeSdks.h"
#include "tests/support/ScratchFolder.h"

namespace platform::sdk {
namespace {

using firebase::FirebaseRemoteConfig;
using store::PurchaseSheet;
using store::PurchaseSheets;
using store::Store;

// The store and remote config in free mode with instant answers; everything put back afterwards.
class ServiceSdksConcurrentTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventLog::SetFilePath("");
        Application::SetPersistentDataPath(scratch_.path().string());  // the files the SDKs keep
        free_.Start({{"sdk.store",
                      {{"latency", {{"min", 0.0}, {"max", 0.0}}}, {"sheet", {{"autoAnswerSeconds", 0.0}}}}},
                     {"sdk.firebase", {{"latency", {{"min", 0.0}, {"max", 0.0}}}}}},
                    5, [] { (void)Store::simulation(); });
    }
    void TearDown() override {
        free_.Stop();
        Store::Reset();
        FirebaseRemoteConfig::Reset();
        EventLog::SetFilePath(std::nullopt);
        Application::Reset();
    }
    test::ScratchFolder scratch_;
    test::FreeSdks free_;

    template <typename F>
    static bool WaitFor(F done) {
        return test::FreeSdks::WaitFor(done, /*drainMainThread=*/true);
    }
};

// Purchases answer on the store's thread while the main thread taps the sheets the store shows and
// reads the catalogue: every purchase answers exactly once, whoever answered its sheet first.
TEST_F(ServiceSdksConcurrentTest, ConcurrentPurchasesAnswerOnceWhileTapsRaceTheSelfAnswer) {
    // Atomic because the store's thread adds to it while this thread reads it.
    std::atomic<int> answers{0};
    Store::OnPurchaseCompleted().Subscribe([&](store::ProductPtr) { answers.fetch_add(1); });
    Store::OnPurchaseFailed().Subscribe([&](const store::PurchaseFailure& f) {
        if (f.reason != store::PurchaseFailureReason::ExistingPurchasePending) {
            answers.fetch_add(1);
        }
    });
    Store::Initialize();
    ASSERT_TRUE(WaitFor([] { return Store::IsInitialized(); }));
    constexpr int kPurchases = 40;
    for (int i = 0; i < kPurchases; ++i) {
        // Read before the purchase starts, because the answer can arrive before InitiatePurchase
        // has even returned.
        const int before = answers.load();
        Store::InitiatePurchase(i % 2 ? "cou_S" : "cou_M");
        // There may be no sheet here, as it may already have answered itself. The tap cancels when
        // i is divisible by 3, which is 14 of the 40 rounds.
        if (auto sheet = PurchaseSheets::Current()) {
            sheet->Tap(i % 3 ? PurchaseSheet::Choice::Buy : PurchaseSheet::Choice::Cancel);
        }
        (void)Store::GetProduct("cou_L");
        ASSERT_TRUE(WaitFor([&] { return answers.load() == before + 1; }));
    }
    // Catches a second answer that arrived after its round's wait had already ended.
    EXPECT_EQ(answers.load(), kPurchases);
}

// Remote values change on the SDK's thread while the main thread reads them.
TEST_F(ServiceSdksConcurrentTest, ConcurrentActivationWhileTheMainThreadReads) {
    std::atomic<int> done{0};
    for (int i = 0; i < 30; ++i) {
        FirebaseRemoteConfig::SetDefaultsAsync({{"VORA_banner_sdk", std::string("google")}});
        // Two continuations are chained: a drain runs the first, which starts the activation, and
        // a later one counts it. The loop does not wait, so rounds overlap.
        FirebaseRemoteConfig::FetchAsync(0).ContinueWithOnMainThread([&](const firebase::Task<void>&) {
            FirebaseRemoteConfig::ActivateAsync().ContinueWithOnMainThread(
                [&](const firebase::Task<bool>&) { done.fetch_add(1); });
        });
        (void)FirebaseRemoteConfig::GetValue("VORA_banner_sdk").StringValue();
        singular::SingularSDK::Event("tick", {{"i", "x"}});
    }
    ASSERT_TRUE(WaitFor([&] {
        (void)FirebaseRemoteConfig::GetValue("VORA_banner_sdk");
        return done.load() == 30;
    }));
    // The activated server value must win over the default "google" that each round sets again.
    EXPECT_EQ(FirebaseRemoteConfig::GetValue("VORA_banner_sdk").StringValue(), "max");
}

}  // namespace
}  // namespace platform::sdk
