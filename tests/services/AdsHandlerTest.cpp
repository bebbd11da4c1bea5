#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mediation/AdDataManager.h"
#include "mediation/IDs.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_Listeners.h"
#include "mediation/VORA_Manager.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecurePrefs.h"
#include "services/AdsHandler.h"
#include "services/CanvasADS_Handler.h"
#include "tests/support/EngineFixture.h"

namespace cv {
namespace {

using platform::LogSeverity;
using vora::Status;
using vora::VORA_RequestStatus;
using vora::VORA_SDKs;

class AdsHandlerTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        vora::MainThreadDispatcher::Create();
        platform::SceneManager::SetBuildList({{"02_Loading", [] {}}, {"03_Main", [] {}}});
    }

    // The bridge on the mediation manager's object, as the services make it.
    void Build() {
        platform::BuildScope scope;
        platform::GameObject& object = platform::GameObject::Create("VORA_Manager");
        manager = &object.AddComponent<vora::VORA_Manager>();
        manager->Ids = std::make_shared<const vora::VORA_IDsConfig>(vora::VORA_IDsConfig::FromSettings());
        bridge = &object.AddComponent<AdsHandler>();
        // The bridge gets addresses of fixture members, so these must stay where they are for as
        // long as it may use them.
        bridge->Level = &level;
        bridge->LevelAdsActivation = &activation;
        bridge->REQUEST_NOADS = &noAds;
        bridge->REQUEST_ShowInterstitial = &showInterstitial;
        bridge->REQUEST_LOAD_FirstInterstitial = &loadFirst;
        bridge->REQUEST_RewardedVideoShow = &showRewarded;
        canvas = &object.AddComponent<CanvasADS_Handler>();
        bridge->UE_SetUserUI.AddListener([this] { heard.push_back("set user ui"); });
        bridge->UE_LoadeAds.AddListener([this] { heard.push_back("load ads"); });
        canvas->UE_NOAdsSet.AddListener([this] { heard.push_back("no ads layout"); });
        canvas->UE_AdsSet.AddListener([this] { heard.push_back("ads layout"); });
        manager->UE_RewardedVideoNotAvailable.AddListener(
            [this](const std::string& p) { heard.push_back("not available " + p); });
    }

    // The mediation as remote configuration leaves it: initialised, ads on for every type.
    void Initialised(float cooldown = 30.0f) {
        // The record is filled before the four setters below run. Banner is "max" and the
        // interstitial list is "max,levelplay"; the cooldown is the one value a test may change.
        vora::AdDataManager::Initialize(0, 0, 0.0f, std::nullopt, "max", "max,levelplay", "max,levelplay",
                                        "max,levelplay", cooldown, 3.0f, 1800.0f);
        manager->SetSDKs();
        manager->SetBannerSdk();
        manager->SetInterstitialSDKs();
        manager->SetRewardedVideoSDKs();
        // Set by hand because no SDK starts here. Without it a rewarded request is refused as not
        // initialised.
        Status::Request_Init_VORA = VORA_RequestStatus::FINISHED;
    }

    // Returns the earliest warning that begins with the refusal text, or an empty string if there
    // is none. Later refusals stay hidden behind the first until the log is cleared. The
    // const_cast lets a const helper reach log().
    std::string Refusal() const {
        for (const auto& text : const_cast<AdsHandlerTest*>(this)->log().Texts(LogSeverity::Warning)) {
            if (text.rfind("unable to show interstitial", 0) == 0) {
                return text;
            }
        }
        return {};
    }

    // Counts from zero, while the activation level below counts from one: value 2 means level 3.
    platform::SharedVariable<std::int32_t> level{"Level", 0};
    platform::SharedVariable<std::int32_t> activation{"LevelAdsActivation", 3};
    platform::VoidEventChannel noAds{"CV_ADS_RequestNOAds"};
    platform::TextEventChannel showInterstitial{"REQUEST_Interstitial"};
    platform::VoidEventChannel loadFirst{"REQUEST_LOAD_FirstInterstitial"};
    platform::TextEventChannel showRewarded{"OnRequest_RV"};
    vora::VORA_Manager* manager = nullptr;
    AdsHandler* bridge = nullptr;
    CanvasADS_Handler* canvas = nullptr;
    std::vector<std::string> heard;
};

TEST_F(AdsHandlerTest, SeedingTakesOverTheOlderPreferencesOnce) {
    struct Case {
        const char* name;
        bool marker;
        bool olderNoAds;
        bool bought;  // "noAdsBought" stored before the start
        bool file;
        std::string banner;
        std::string interstitials;
        int rewardedCount;
    };
    const std::vector<Case> cases = {
        {"fresh install", false, false, false, false, "google", "google,max,levelplay", 4},
        {"older no-ads buyer", false, true, false, false, "", "", 4},
        {"marker already set", true, true, false, false, "google", "google,max,levelplay", 0},
        {"ad data file wins", false, false, false, true, "max", "max", 9},
        // The purchase outlives the file's lists, whichever record holds it.
        {"older no-ads buyer with a file", false, true, false, true, "", "", 9},
        {"buyer without a file", true, false, true, false, "", "", 0},
        {"buyer whose file lists ads", true, false, true, true, "", "", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::PlayerPrefs::DeleteAll();
        platform::SecurePrefs::DeleteKey("CV_NOADS_ON");
        platform::SecurePrefs::DeleteKey(AdsHandler::kNoAdsBought);
        vora::AdDataManager::adData.reset();
        std::filesystem::remove(std::filesystem::path(dataDir()) / "adData.dat");
        if (c.marker) {
            platform::PlayerPrefs::SetInt(AdsHandler::kMigrationMarker, 1);
        }
        platform::SecurePrefs::SetBool("CV_NOADS_ON", c.olderNoAds);
        platform::SecurePrefs::SetInt("rv_count", 4);
        if (c.bought) {
            platform::SecurePrefs::SetBool(AdsHandler::kNoAdsBought, true);
        }
        if (c.file) {
            vora::AdData stored;
            stored.PayingRewardedVideoCount = 9;
            stored.BannerSDK = "max";
            stored.InterstitialSDK = "max";
            vora::AdDataManager::adData = stored;
            vora::AdDataManager::SaveData();
            vora::AdDataManager::adData.reset();
        }
        // What the start finds on disk.
        platform::SecurePrefs::Save();
        platform::GameObject& object = platform::GameObject::Create(c.name);
        object.AddComponent<AdsHandler>().InitData();
        platform::GameObject::Destroy(object);
        ASSERT_TRUE(vora::AdDataManager::adData.has_value());
        EXPECT_EQ(vora::AdDataManager::adData->BannerSDK, c.banner);
        EXPECT_EQ(vora::AdDataManager::adData->InterstitialSDK, c.interstitials);
        EXPECT_EQ(vora::AdDataManager::adData->PayingRewardedVideoCount, c.rewardedCount);
        EXPECT_TRUE(platform::PlayerPrefs::HasKey(AdsHandler::kMigrationMarker));
        // A migrated purchase is kept under the new key, on disk at once; the older keys stay as they
        // were.
        platform::SecurePrefs::Reload();
        EXPECT_EQ(platform::SecurePrefs::GetBool(AdsHandler::kNoAdsBought, false), c.banner.empty());
        EXPECT_EQ(platform::SecurePrefs::GetBool("CV_NOADS_ON", false), c.olderNoAds);
    }
}

// The gate compares the level value plus one with the activation level. Value 1 gives 2, less than
// 3, so both requests are refused; value 2 gives 3 and passes.
TEST_F(AdsHandlerTest, TheLevelGateCountsFromOne) {
    Build();
    Initialised();
    level.SetValue(1);  // the second level
    showInterstitial.Raise("win");
    EXPECT_EQ(Refusal(), "unable to show interstitial when it was request:cause -> level");
    loadFirst.Raise();
    EXPECT_TRUE(log().Contains(LogSeverity::Warning,
                               "AdsHandler:Can't load 1st interstitial because current level is 2 which is "
                               "less than 3"));
    // A refused request must not use up the single first load.
    EXPECT_FALSE(bridge->requestedLoadFirstInterstitial);

    level.SetValue(2);
    log().Clear();
    loadFirst.Raise();
    EXPECT_TRUE(bridge->requestedLoadFirstInterstitial);
    EXPECT_EQ(log().Count(LogSeverity::Warning), 0u);
}

// The wait is 30 s of cooldown plus 5 s. Unpaused time is 20 + 14.8 = 34.8 s at the early request,
// which is refused, and 35.1 s after the last step, which opens the gate. The 60 paused seconds,
// if counted, would have opened it long before.
TEST_F(AdsHandlerTest, AShowWaitsTheCooldownPlusFiveSecondsOfUnpausedTime) {
    Build();
    Initialised();
    level.SetValue(2);
    showInterstitial.Raise("before");  // nothing started a cool-down yet: the gate passes
    EXPECT_EQ(Refusal(), "");
    loadFirst.Raise();
    Advance(20.0);
    engine().SetPaused(true);
    Advance(60.0);
    engine().SetPaused(false);
    Advance(14.8);  // 34.8 s unpaused
    showInterstitial.Raise("early");
    EXPECT_EQ(Refusal(),
              "unable to show interstitial when it was request:cause -> waiting for timer to elapse!!!");
    EXPECT_FALSE(bridge->_canShowInterstitial);
    Advance(0.3);
    EXPECT_TRUE(bridge->_canShowInterstitial);
}

// The countdown is 30 s from the first request. The second one, at 10 s, is refused; had it
// restarted the countdown, nothing would load before 40 s, yet the load is under way at 30.2 s.
TEST_F(AdsHandlerTest, TheFirstInterstitialLoadsOnceAfterItsCountdown) {
    Build();
    Initialised();
    level.SetValue(5);
    loadFirst.Raise();
    Advance(10.0);
    loadFirst.Raise();
    EXPECT_TRUE(log().Contains(
        LogSeverity::Warning,
        "AdsHandler: can't StartLoadFirstInterstitialCooldown() ... already requested once!!!"));
    EXPECT_EQ(Status::Request_Load_Interstitial, VORA_RequestStatus::NOT_REQUEST);
    Advance(20.2);
    EXPECT_TRUE(log().Contains("AdsHandler:load first interstitial!!!"));
    EXPECT_EQ(Status::Request_Load_Interstitial, VORA_RequestStatus::IN_PROGRESS);
}

TEST_F(AdsHandlerTest, BothCountdownsEndOnTheFirstWholeStepThatReachesTheirLength) {
    Build();
    Initialised();
    level.SetValue(5);
    // The first-interstitial wait is the cool-down, the show wait the cool-down plus 5 s. Frames of
    // 0.11 s: each 0.1 s step takes one frame.
    struct Case {
        float cooldown;
        int firstSteps;
        int showSteps;
    };
    const Case cases[] = {
        {0.05f, 1, 51},    {0.1f, 1, 51},           {3.0f, 30, 80}, {30.0f, 300, 350},
        {45.0f, 450, 500}, {1800.0f, 18000, 18050}, {0.0f, 0, 50},  {-1.0f, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cooldown);
        vora::AdDataManager::adData->InterstitialCooldown = c.cooldown;
        bridge->requestedLoadFirstInterstitial = false;
        loadFirst.Raise();
        int firstEnded = bridge->CO_loadFirstInterstitial.IsRunning() ? -1 : 0;
        int showEnded = -1;
        for (int step = 1; step <= c.showSteps + 5 && showEnded < 0; ++step) {
            StepFrames(1, 0.11);
            if (firstEnded < 0 && !bridge->CO_loadFirstInterstitial.IsRunning()) {
                firstEnded = step;
            }
            if (bridge->_canShowInterstitial) {
                showEnded = step;
            }
        }
        EXPECT_EQ(firstEnded, c.firstSteps);
        EXPECT_EQ(showEnded, c.showSteps);
    }
}

TEST_F(AdsHandlerTest, AWantedInterstitialWhileEveryLoadFailsIsToldToTheFairPlayGate) {
    platform::TextEventChannel adNotReady{"CV_AdNotReady", 0};
    std::vector<std::string> told;
    auto listening = adNotReady.Register(
        std::function<void(const std::string&)>([&told](const std::string& type) { told.push_back(type); }));
    Build();
    bridge->CV_AdNotReady = &adNotReady;
    Initialised();
    struct Case {
        const char* name;
        int level;
        VORA_RequestStatus request;
        int failedRequests;
        bool told;
    };
    const Case cases[] = {
        {"the latest request ended with no ad", 2, VORA_RequestStatus::IN_PROGRESS, 1, true},
        {"a request not yet asked for", 2, VORA_RequestStatus::NOT_REQUEST, 3, true},
        {"the first request still loading", 2, VORA_RequestStatus::IN_PROGRESS, 0, false},
        {"a finished request: the mediation counts the miss", 2, VORA_RequestStatus::FINISHED, 1, false},
        {"refused by the level gate", 0, VORA_RequestStatus::IN_PROGRESS, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        told.clear();
        level.SetValue(c.level);
        Status::Request_Load_Interstitial = c.request;
        vora::VORA_Listeners::retryAttempt_Interstitial = c.failedRequests;
        showInterstitial.Raise("level_end");
        EXPECT_EQ(told, c.told ? std::vector<std::string>{"interstitial"} : std::vector<std::string>{});
    }
}

// Initialised is not called, so the bridge itself refuses. The caller still gets its placement
// back, one frame later and not inside Raise.
TEST_F(AdsHandlerTest, ARewardedRequestIsAlwaysAnswered) {
    Build();
    showRewarded.Raise("hammer");
    EXPECT_TRUE(log().Contains(LogSeverity::Warning,
                               "AdsHandler: can't RequestShowRewardedVideo() ... VORA not init!!!"));
    EXPECT_TRUE(heard.empty()) << "answered during the call";
    StepFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"not available hammer"}));
}

// No channels are wired on this object, so the method is called directly. With no manager to carry
// the answer, the bridge logs an error by the next frame.
TEST_F(AdsHandlerTest, ANotAvailableAnswerWithoutAManagerIsAnError) {
    platform::GameObject& object = platform::GameObject::Create("Bridge");
    object.AddComponent<AdsHandler>().RequestShowRewardedVideo("undo");
    StepFrames(1);
    EXPECT_TRUE(log().Contains(
        LogSeverity::Error, "AdsHandler: no mediation manager to answer the rewarded video request of undo"));
}

TEST_F(AdsHandlerTest, TheSceneWatchEndsWithTheBridge) {
    Build();
    platform::GameObject::Destroy(bridge->gameObject());
    StepFrames(1);
    // A watch left behind would call into the freed bridge here (the sanitizer's build reports it).
    Status::Request_Init_VORA = VORA_RequestStatus::FINISHED;
    // A finished mediation plus entry into 03_Main is what makes a living bridge fire its two
    // events, so silence here shows that the watch is gone.
    platform::SceneManager::LoadScene("03_Main");
    StepFrames(3);
    EXPECT_TRUE(heard.empty()) << "a destroyed bridge still heard the scene change";
}

TEST_F(AdsHandlerTest, NoAdsSwitchesInterstitialsOffForGoodAndKeepsRewardedVideos) {
    Build();
    Initialised();
    level.SetValue(5);
    noAds.Raise();
    EXPECT_TRUE(log().Contains("AdsHandler:Set no AD user"));
    EXPECT_EQ(heard, (std::vector<std::string>{"no ads layout"}));
    StepFrames(1);
    EXPECT_EQ(vora::AdDataManager::adData->BannerSDK, "");
    EXPECT_EQ(vora::AdDataManager::adData->InterstitialSDK, "");
    log().Clear();
    showInterstitial.Raise("win");
    loadFirst.Raise();
    EXPECT_EQ(log().Count(LogSeverity::Warning), 0u) << "an interstitial request was still heard";
    // At level 5 a request that got through would have set this flag, so it backs up the empty
    // warning count.
    EXPECT_FALSE(bridge->requestedLoadFirstInterstitial);
    heard.clear();
    showRewarded.Raise("trash");
    StepFrames(2);
    // The rewarded request reached the mediation, which refused it (nothing is loaded) one pass later.
    EXPECT_EQ(heard, (std::vector<std::string>{"not available trash"}));
}

// Game scene and mediation can be ready in either order, and the first ads need both. Whichever
// comes last fires "set user ui" and "load ads"; a further call is turned down as already loaded.
TEST_F(AdsHandlerTest, TheFirstAdsComeOnceWhicheverIsLast) {
    for (const bool sceneFirst : {true, false}) {
        SCOPED_TRACE(sceneFirst ? "game scene first" : "mediation first");
        Build();
        if (sceneFirst) {
            platform::SceneManager::LoadScene("03_Main");
            StepFrames(2);
            Initialised();
            bridge->LoadAdsForFirstTime("");
        } else {
            platform::SceneManager::LoadScene("02_Loading");
            StepFrames(2);
            Initialised();
            bridge->LoadAdsForFirstTime("");
            EXPECT_TRUE(
                log().Contains(LogSeverity::Warning,
                               "AdsHandler: can't load ads because called from initialization complete "
                               "while the Scene is 02_Loading"));
            platform::SceneManager::LoadScene("03_Main");
        }
        StepFrames(3);
        bridge->LoadAdsForFirstTime("03_Main");
        StepFrames(2);
        EXPECT_EQ(heard, (std::vector<std::string>{"set user ui", "load ads"}));
        EXPECT_TRUE(log().Contains(LogSeverity::Warning,
                                   "AdsHandler: can't load ads for 1st time because already loaded !!!! "));
        // The next pass builds a new bridge on the same channels, so the old one must be gone and
        // the static status reset.
        platform::GameObject::Destroy(bridge->gameObject());
        StepFrames(1);
        heard.clear();
        log().Clear();
        Status::Reset();
    }
}

// checkDONTBought turns the answer round. Before a banner SDK is set the no-ads state holds, so
// bought gives true; with MAX set the two answers swap.
TEST_F(AdsHandlerTest, BoughtNoAdsAndTheLayoutFollowTheStatus) {
    Build();
    BoughtNoAds bought;
    BoughtNoAds stillOn;
    stillOn.checkDONTBought = true;
    EXPECT_TRUE(bought.Call());
    EXPECT_FALSE(stillOn.Call());
    Status::bannerSDK = VORA_SDKs::MAX;
    EXPECT_FALSE(bought.Call());
    EXPECT_TRUE(stillOn.Call());
    canvas->SetUserUI();
    EXPECT_TRUE(heard.empty());
    StepFrames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"ads layout"}));
}

TEST_F(AdsHandlerTest, ALevelPlayBannerIsNotShownOnLoad) {
    Build();
    Status::bannerSDK = VORA_SDKs::LEVELPLAY;
    Status::Request_Load_Banner = VORA_RequestStatus::FINISHED;
    bridge->ShowBannerOnLoad();
    StepFrames(2);
    EXPECT_FALSE(log().Contains("can't show banner"));
}

}  // namespace
}  // namespace cv
