#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/services/FairPlay.h"
#include "game/pieces/SO_PieceManager.h"
#include "mediation/AdDataManager.h"
#include "mediation/AdPriorityManager.h"
#include "mediation/Status.h"
#include "mediation/VORA_Enums.h"
#include "mediation/VORA_Listeners.h"
#include "mediation/VORA_Manager.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/Settings.h"
#include "services/AdsHandler.h"
#include "services/CV_Fairplay.h"
#include "services/CV_FairplayUI.h"
#include "tests/app/ServicesRun.h"

// The fair-play gate in a played game: interstitials that keep missing while the device is online
// bring its screen up over the board, and its retry lifts it once an interstitial is ready again.
namespace {

using servicesrun::Press;
using servicesrun::StepTo;
using servicesrun::StepUntil;
using vora::AdPriorityManager;
using vora::Status;
using vora::VORA_RequestStatus;

class FairPlayRun : public servicesrun::ServicesRunBase {
protected:
    // A run before the one under test, which stores `value` under `key` in the tamper-resistant
    // preferences once the services are up, and ends.
    void StoreOnAnEarlierRun(const char* key, int value) {
        {
            app::Session first(options_);
            StepTo(first, 9.0);
            ASSERT_NE(cv::CV_Fairplay::instance.get(), nullptr);
            platform::SecurePrefs::SetInt(key, value);
            first.Quit();
        }
        platform::ResetRegistry::ResetAll();
        platform::Application::Reset();
    }
    // The same interstitial knobs for both ad SDKs, as the settings of a run.
    static nlohmann::json InterstitialSettings(const nlohmann::json& knobs) {
        nlohmann::json settings = nlohmann::json::object();
        for (const char* sdk : {"sdk.max", "sdk.levelplay"}) {
            settings[sdk] = {{"interstitial", knobs}};
        }
        return settings;
    }
};

platform::GameObject* Screen() {
    cv::CV_Fairplay* gate = cv::CV_Fairplay::instance.get();
    return gate != nullptr ? gate->fairplayUI.get() : nullptr;
}

bool ScreenShown() {
    const platform::GameObject* screen = Screen();
    return screen != nullptr && screen->activeInHierarchy();
}

bool StillShown() {
    platform::GameObject* screen = Screen();
    const platform::GameObject* still =
        screen ? servicesrun::Below(*screen, content::kFairPlayStillName) : nullptr;
    return still != nullptr && still->activeInHierarchy();
}

void SetInterstitials(const nlohmann::json& knobs) {
    for (const char* sdk : {"sdk.max", "sdk.levelplay"}) {
        platform::Settings::SetOverride(sdk, {{"interstitial", knobs}});
    }
}

int Missed() {
    return platform::SecurePrefs::GetInt("adsMissedCounter", 0);
}

TEST_F(FairPlayRun, TheThirdMissOnlineShowsTheScreenAndRetryLiftsItOnceAnInterstitialIsReady) {
    // A loaded interstitial stops being ready after 3 s.
    nlohmann::json settings = nlohmann::json::object();
    for (const char* sdk : {"sdk.max", "sdk.levelplay"}) {
        settings[sdk] = {{"interstitial", {{"expirySeconds", 3.0}}}};
    }
    options_.settings = settings;
    app::Session session(options_);
    ASSERT_TRUE(WaitingForATouch(session));
    StepTo(session, 9.0);
    ASSERT_TRUE(Status::Initialized());
    // The remote values' completion made the gate, which watches (ads are on).
    cv::CV_Fairplay* gate = cv::CV_Fairplay::instance.get();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->gameObject().activeInHierarchy());
    EXPECT_EQ(gate->gameObject().name(), content::kFairPlayGateName);
    vora::VORA_Manager* manager = vora::VORA_Manager::Instance.get();
    ASSERT_NE(manager, nullptr);

    // Each interstitial batch loads, and its ads expire before the next show request.
    ASSERT_EQ(Status::Request_Load_Interstitial, VORA_RequestStatus::NOT_REQUEST);
    manager->Load_Interstital();

    // Three show requests find no ready ad; each miss is checked online and counted, and each loads the
    // expired type again.
    for (int miss = 1; miss <= 3; ++miss) {
        SCOPED_TRACE(miss);
        ASSERT_TRUE(StepUntil(
            session, [] { return Status::Request_Load_Interstitial == VORA_RequestStatus::FINISHED; }, 10.0));
        ASSERT_TRUE(StepUntil(
            session, [] { return !AdPriorityManager::IsInterstitialReady(); }, 4.0));
        EXPECT_FALSE(ScreenShown());
        manager->ShowInterstitial("level_end");
        ASSERT_TRUE(StepUntil(
            session, [miss] { return Missed() == miss; }, 1.0));
        EXPECT_EQ(Status::Request_Load_Interstitial, VORA_RequestStatus::IN_PROGRESS);
    }
    ASSERT_TRUE(ScreenShown());
    EXPECT_FALSE(StillShown());
    EXPECT_TRUE(platform::SecurePrefs::GetBool("unfairUser", false));

    // The board under the screen hears nothing.
    Press(session, servicesrun::APiece(session));
    EXPECT_EQ(game::SO_PieceManager::IndexPiecePlaced, -1);

    // A retry while nothing fills: after its 5 s the screen says so and stays.
    ASSERT_TRUE(StepUntil(
        session, [] { return Status::Request_Load_Interstitial == VORA_RequestStatus::FINISHED; }, 10.0));
    SetInterstitials({{"expirySeconds", 3.0}, {"fillRate", 0.0}});
    ASSERT_TRUE(StepUntil(
        session, [] { return !AdPriorityManager::IsInterstitialReady(); }, 4.0));
    platform::GameObject* retry = servicesrun::Below(*Screen(), content::kFairPlayRetryName);
    ASSERT_NE(retry, nullptr);
    const auto retryAt = servicesrun::CentreOf(retry);
    ASSERT_TRUE(retryAt.has_value());
    Press(session, *retryAt);
    ASSERT_TRUE(StepUntil(session, StillShown, 5.5));
    EXPECT_TRUE(ScreenShown());
    EXPECT_EQ(Missed(), 3);

    // Fill back: the load the retry started goes on retrying, and the next retry finds the ad.
    SetInterstitials({{"fillRate", 1.0}});
    ASSERT_TRUE(StepUntil(
        session, [] { return AdPriorityManager::IsInterstitialReady(); }, 20.0));
    Press(session, *retryAt);
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(Missed(), 0);

    // An interstitial that starts on screen clears the count as well.
    platform::SecurePrefs::SetInt("adsMissedCounter", 2);
    ASSERT_TRUE(StepUntil(
        session, [] { return Status::Request_Load_Interstitial == VORA_RequestStatus::FINISHED; }, 10.0));
    manager->ShowInterstitial("level_end");
    ASSERT_TRUE(StepUntil(
        session, [] { return platform::sdk::OnScreenAds::FullScreen() != nullptr; }, 5.0));
    ASSERT_TRUE(StepUntil(
        session, [] { return Missed() == 0; }, 5.0));
    EXPECT_FALSE(ScreenShown());
    ASSERT_TRUE(StepUntil(
        session, [] { return platform::sdk::OnScreenAds::FullScreen() == nullptr; }, 30.0));
    session.Quit();
}

// A player marked unfair on an earlier run, with two misses stored, meets the screen 5 s after the gate
// starts in the next run, before any miss of this one.
TEST_F(FairPlayRun, APlayerMarkedUnfairWithTwoStoredMissesMeetsTheScreenAtTheNextStart) {
    {
        app::Session first(options_);
        StepTo(first, 9.0);
        ASSERT_NE(cv::CV_Fairplay::instance.get(), nullptr);
        platform::SecurePrefs::SetBool("unfairUser", true);
        platform::SecurePrefs::SetInt("adsMissedCounter", 2);
        first.Quit();
    }
    platform::ResetRegistry::ResetAll();
    platform::Application::Reset();

    app::Session session(options_);
    ASSERT_TRUE(StepUntil(
        session, [] { return cv::CV_Fairplay::instance.get() != nullptr; }, 15.0));
    const double made = session.elapsed();
    ASSERT_TRUE(StepUntil(session, ScreenShown, 5.5));
    EXPECT_NEAR(session.elapsed() - made, 5.0, 0.1);
    EXPECT_EQ(Missed(), 2);
    session.Quit();
}

// An ad blocker: no interstitial ever fills though the device is online. The wanted interstitials of a
// player past the activation level reach the gate, and the third brings its screen; once an
// interstitial is ready again, "Retry" lifts it.
TEST_F(FairPlayRun, TheThirdWantedInterstitialWhileEveryLoadFailsShowsTheScreen) {
    StoreOnAnEarlierRun("svdLVL", 5);
    options_.settings = InterstitialSettings({{"fillRate", 0.0}});
    app::Session session(options_);
    ASSERT_TRUE(WaitingForATouch(session));
    ASSERT_TRUE(StepUntil(
        session, [] { return Status::Initialized() && cv::CV_Fairplay::instance.get() != nullptr; }, 15.0));
    vora::VORA_Manager* manager = vora::VORA_Manager::Instance.get();
    ASSERT_NE(manager, nullptr);
    const auto* bridge = manager->gameObject().GetComponent<cv::AdsHandler>();
    ASSERT_NE(bridge, nullptr);
    // The first interstitial request has failed, and the show cool-down that came with it is over.
    ASSERT_TRUE(StepUntil(
        session,
        [bridge] {
            return vora::VORA_Listeners::retryAttempt_Interstitial >= 1 && bridge->_canShowInterstitial;
        },
        60.0));
    ASSERT_NE(Status::Request_Load_Interstitial, VORA_RequestStatus::FINISHED);

    auto& wanted = session.assets().meta.REQUEST_Interstitial;
    for (int miss = 1; miss <= 3; ++miss) {
        SCOPED_TRACE(miss);
        EXPECT_FALSE(ScreenShown());
        wanted.Raise("level_end");
        ASSERT_TRUE(StepUntil(
            session, [miss] { return Missed() == miss; }, 2.0));
        EXPECT_EQ(vora::AdDataManager::adData->AdsMissCounter, 0) << "the mediation counts no miss";
    }
    ASSERT_TRUE(ScreenShown());
    ASSERT_TRUE(Status::Initialized());

    SetInterstitials({{"fillRate", 1.0}});
    ASSERT_TRUE(StepUntil(
        session, [] { return AdPriorityManager::IsInterstitialReady(); }, 30.0));
    platform::GameObject* retry = servicesrun::Below(*Screen(), content::kFairPlayRetryName);
    ASSERT_NE(retry, nullptr);
    const auto retryAt = servicesrun::CentreOf(retry);
    ASSERT_TRUE(retryAt.has_value());
    Press(session, *retryAt);
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(Missed(), 0);
    session.Quit();
}

// Three misses stored on an earlier run bring the screen at the start check. The interstitials loaded
// under it expire in their buffer; "Retry" loads them again and lifts the screen within its wait.
TEST_F(FairPlayRun, RetryLiftsTheScreenWhenTheBufferedInterstitialsHaveExpired) {
    StoreOnAnEarlierRun("adsMissedCounter", 3);
    options_.settings = InterstitialSettings({{"expirySeconds", 20.0}});
    app::Session session(options_);
    ASSERT_TRUE(StepUntil(session, ScreenShown, 20.0));
    ASSERT_TRUE(Status::Initialized());
    vora::VORA_Manager* manager = vora::VORA_Manager::Instance.get();
    ASSERT_NE(manager, nullptr);

    manager->Load_Interstital();
    ASSERT_TRUE(StepUntil(
        session, [] { return Status::Request_Load_Interstitial == VORA_RequestStatus::FINISHED; }, 10.0));
    ASSERT_TRUE(StepUntil(
        session, [] { return !AdPriorityManager::IsInterstitialReady(); }, 25.0));
    ASSERT_EQ(Status::Request_Load_Interstitial, VORA_RequestStatus::FINISHED);

    platform::GameObject* retry = servicesrun::Below(*Screen(), content::kFairPlayRetryName);
    ASSERT_NE(retry, nullptr);
    const auto retryAt = servicesrun::CentreOf(retry);
    ASSERT_TRUE(retryAt.has_value());
    Press(session, *retryAt);
    ASSERT_TRUE(StepUntil(
        session, [] { return !ScreenShown(); }, cv::CV_FairplayUI::kRetrySeconds + 0.5));
    EXPECT_TRUE(Status::Initialized());
    EXPECT_TRUE(AdPriorityManager::IsInterstitialReady());
    EXPECT_EQ(Missed(), 0);
    session.Quit();
}

}  // namespace
