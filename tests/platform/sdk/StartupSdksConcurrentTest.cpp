#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/sdk/EventLog.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/android/AndroidJava.h"
#include "platform/sdk/android/MessageReceivers.h"
#include "platform/sdk/review/Review.h"
#include "platform/storage/Application.h"
#include "platform/storage/Settings.h"
#include "tests/support/FreeSdks.h"

namespace platform::sdk {
namespace {

using review::ReviewErrorCode;
using review::ReviewManager;

// The review and bridge SDKs in free mode, answering at once and answering their cards themselves at
// once, so that a tap from this thread races the SDK's own answer.
class StartupSdksConcurrentTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventLog::SetFilePath("");
        free_.Start({{"sdk.review",
                      {{"latency", {{"min", 0.0}, {"max", 0.0}}}, {"card", {{"autoAnswerSeconds", 0.0}}}}},
                     {"sdk.android",
                      {{"latency", {{"min", 0.0}, {"max", 0.0}}}, {"terms", {{"autoAnswerSeconds", 0.0}}}}}},
                    5, [] {
                        (void)ReviewManager::simulation();
                        (void)android::AndroidBridge::simulation();
                    });
    }
    void TearDown() override {
        free_.Stop();
        ReviewManager::Reset();
        android::AndroidBridge::Reset();
        SdkPrompts::Reset();
        MessageReceivers::Reset();
        EventLog::SetFilePath(std::nullopt);
    }
    test::FreeSdks free_;
};

TEST_F(StartupSdksConcurrentTest, ConcurrentTapsAndSelfAnswersOfTheCardsCountOnce) {
    constexpr int kRounds = 150;
    std::atomic<int> closed{0};
    MessageReceiver receiver("CV_GoogleConsent", "OnDialogClosed",
                             [&](const std::string&) { closed.fetch_add(1); });
    android::AndroidJavaClass player{std::string(android::kPlayerClass)};
    android::AndroidJavaClass popup(Application::identifier() + std::string(android::kTermsClassSuffix));
    const auto activity = player.GetStaticObject("currentActivity");
    int launched = 0;
    for (int i = 0; i < kRounds; ++i) {
        popup.CallStatic("showPopup", activity, "slicefit", "t", "p");
        const auto request = ReviewManager::RequestReviewFlow();
        ASSERT_TRUE(test::FreeSdks::WaitFor([&] { return request->IsDone(); }));
        ASSERT_EQ(request->Error(), ReviewErrorCode::NoError);
        const auto launch = ReviewManager::LaunchReviewFlow(*request->GetResult());
        // Tap whatever is up while the SDKs answer their cards themselves.
        while (!launch->IsDone()) {
            if (const auto prompt = SdkPrompts::Current()) {
                prompt->Tap(prompt->buttons().back());
            }
            std::this_thread::yield();
        }
        EXPECT_EQ(launch->Error(), ReviewErrorCode::NoError);
        ++launched;
    }
    ASSERT_TRUE(test::FreeSdks::WaitFor([&] { return closed.load() == kRounds; }));
    EXPECT_TRUE(test::FreeSdks::WaitFor([] { return SdkPrompts::All().empty(); }));
    EXPECT_EQ(launched, kRounds);
    EXPECT_EQ(closed.load(), kRounds);
}

}  // namespace
}  // namespace platform::sdk
