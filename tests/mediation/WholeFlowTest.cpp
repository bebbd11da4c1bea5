#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mediation/AdDataManager.h"
#include "mediation/AdPriorityManager.h"
#include "mediation/Status.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Listeners.h"
#include "mediation/VORA_Loader.h"
#include "mediation/VORA_Manager.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/storage/Settings.h"
#include "tests/mediation/FlowFixture.h"

namespace vora {
namespace {

namespace script = platform::sdk::ads::script;
using platform::sdk::EventLog;
using platform::sdk::OnScreenAds;
using platform::sdk::levelplay::LevelPlay;
using platform::sdk::max::MaxSdk;
using RS = VORA_RequestStatus;
using test::StartRecord;

// When the hub told that an interstitial load request completed (engine real time).
std::vector<double> completions;
void Completed() {
    completions.push_back(platform::Time::realtimeSinceStartupAsDouble());
}

class WholeFlowTest : public test::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        completions.clear();
        maxLoads.clear();
        using H = VORA_EventsManager;
        H::InterstitialsLoadRequestCompletedTriggered.Subscribe(
            H::onInterstitialsLoadRequestCompleted::Static<&Completed>());
    }
    // No interstitial of either SDK fills, and each answers at once.
    static void InterstitialsFail(bool fail, double expirySeconds = 3600.0) {
        for (const char* sdk : {"sdk.max", "sdk.levelplay"}) {
            platform::Settings::SetOverride(sdk, {{"interstitial",
                                                   {{"latencySeconds", 0.0},
                                                    {"fillRate", fail ? 0.0 : 1.0},
                                                    {"expirySeconds", expirySeconds}}}});
        }
    }
    // Steps frames, noting when MAX was asked for an interstitial, until `until` says stop or the time
    // is up; `each` runs after every frame.
    void RunNoting(
        double seconds, const std::function<bool()>& until = [] { return false; }) {
        const double end = Now() + seconds;
        while (Now() < end && !until()) {
            StepFrames(1, 1.0 / 128.0);
            for (const auto& e : EventLog::Events("max")) {
                if (e.seq > seen_ && e.call == "LoadInterstitial") {
                    maxLoads.push_back(Now());
                }
                seen_ = std::max(seen_, e.seq);
            }
        }
    }
    // The wait from each completed request to the next load that MAX was asked for.
    std::vector<double> PackageDelays() const {
        std::vector<double> out;
        for (const double done : completions) {
            const auto next = std::upper_bound(maxLoads.begin(), maxLoads.end(), done);
            if (next != maxLoads.end()) {
                out.push_back(*next - done);
            }
        }
        return out;
    }

    std::vector<double> maxLoads;

private:
    std::uint64_t seen_ = 0;
};

// The countdown's length: steps of 0.1 s taken off in single precision until nothing is left.
double CountdownSeconds(float seconds) {
    int steps = 0;
    for (float left = seconds; left > 0.0f; left = left - 0.1f) {
        ++steps;
    }
    return steps * 0.1;
}

std::size_t IndexOf(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

TEST_F(WholeFlowTest, ChainLoadsShowsTheBestPaidFirstRefillsTheClosingSdkAndReloadsAfterTheCooldown) {
    // LevelPlay's interstitial pays more than MAX's: it is shown first.
    MaxSdk::simulation().ScriptNext("LoadInterstitial",
                                    script::Fills({{"network", "Google AdMob"}, {"loadRevenue", 0.010}}));
    LevelPlay::simulation().ScriptNext("InterstitialAd.LoadAd",
                                       script::Fills({{"network", "ironSource"}, {"loadRevenue", 0.020}}));
    std::atomic<bool> maxOnItsThread{false}, levelPlayOnItsThread{false};
    platform::sdk::max::MaxSdkCallbacks::OnSdkInitializedEvent().Subscribe(
        [&] { maxOnItsThread = MaxSdk::simulation().OnWorkerThread(); });
    LevelPlay::OnInitSuccess().Subscribe(
        [&] { levelPlayOnItsThread = LevelPlay::simulation().OnWorkerThread(); });
    VORA_Manager& m = Started();
    Run(4.0);

    // MAX initialised, on its thread, before LevelPlay was asked; the initialisation ended once, through
    // the listeners.
    EXPECT_TRUE(maxOnItsThread);
    EXPECT_TRUE(levelPlayOnItsThread);
    const auto calls = SdkCalls();
    EXPECT_LT(IndexOf(calls, "max.OnSdkInitializedEvent"), IndexOf(calls, "levelplay.Init"));
    EXPECT_LT(IndexOf(calls, "levelplay.OnInitSuccess"), calls.size());
    EXPECT_EQ(scene.Count("initialized"), 1);
    EXPECT_TRUE(Status::Initialized());

    // Both buffers full, their requests finished, a buffer check waiting for each; the banner is up.
    EXPECT_EQ(Status::Request_Load_Interstitial, RS::FINISHED);
    EXPECT_EQ(Status::Request_Load_RewardedVideo, RS::FINISHED);
    EXPECT_EQ(Buffered(VORA_Type::INTERSTITIAL), 2u);
    EXPECT_EQ(Buffered(VORA_Type::REWARDED_VIDEO), 2u);
    EXPECT_TRUE(m.CO_checkLoadedInterstitial.IsRunning());
    EXPECT_TRUE(m.CO_checkLoadedRewardedVideo.IsRunning());
    EXPECT_EQ(scene.Count("firstBanner"), 1);
    EXPECT_EQ(OnScreenAds::Banners().size(), 1u);

    // First show closes by itself after its time on screen. The refill it asks for takes its time.
    LevelPlay::simulation().ScriptNext("InterstitialAd.LoadAd", script::Answer({{"fill", true}}, 8.0));
    const int maxLoads = SdkCallCount("max.LoadInterstitial");
    const int levelPlayLoads = SdkCallCount("levelplay.InterstitialAd.LoadAd");
    m.ShowInterstitial("level_end");
    Run(0.5);
    EXPECT_EQ(CardSdk(), "levelplay");
    EXPECT_TRUE(m.IsShowingAnAd);
    EXPECT_EQ(scene.Count("started INTERSTITIAL level_end showing"), 1);

    // A tap on the card away from its close button is a click on the ad, not a tap of the game.
    TapMiddle();
    Run(0.2);
    EXPECT_EQ(gameTaps, 0);
    EXPECT_EQ(SdkEventsContaining("levelplay", "Click"), 1);
    EXPECT_EQ(CardSdk(), "levelplay");

    Run(5.0);
    EXPECT_EQ(CardSdk(), "");
    EXPECT_EQ(scene.Count("closed INTERSTITIAL"), 1);
    EXPECT_FALSE(m.IsShowingAnAd);
    // Refill of the closing SDK only: MAX's ad is still buffered.
    EXPECT_EQ(SdkCallCount("levelplay.InterstitialAd.LoadAd"), levelPlayLoads + 1);
    EXPECT_EQ(SdkCallCount("max.LoadInterstitial"), maxLoads);

    // Second show while LevelPlay's refill is still on its way: MAX's card, closed by a tap on its close
    // button; the buffer then ran empty and the next load waits for the cool-down.
    OnScreenAds::SetAutoClose(false);
    Run(0.1);
    m.ShowInterstitial("level_end");
    Run(0.3);
    ASSERT_EQ(CardSdk(), "max");
    Run(6.0);
    EXPECT_EQ(CardSdk(), "max");  // waits for its close button
    EXPECT_EQ(scene.Count("closed INTERSTITIAL"), 1);
    TapCloseButton();
    Run(0.3);
    EXPECT_EQ(gameTaps, 0);
    EXPECT_EQ(CardSdk(), "");
    EXPECT_EQ(scene.Count("closed INTERSTITIAL"), 2);
    EXPECT_FALSE(m.IsShowingAnAd);
    EXPECT_EQ(Status::Request_Load_Interstitial, RS::IN_PROGRESS);
    EXPECT_EQ(SdkCallCount("max.LoadInterstitial"), maxLoads);

    // A tap with nothing on screen but the banner strip is the game's.
    TapMiddle();
    Run(0.1);
    EXPECT_EQ(gameTaps, 1);

    Run(29.0);
    EXPECT_EQ(SdkCallCount("max.LoadInterstitial"), maxLoads);
    Run(2.0);
    EXPECT_EQ(SdkCallCount("max.LoadInterstitial"), maxLoads + 1);
    Run(2.0);
    EXPECT_EQ(Status::Request_Load_Interstitial, RS::FINISHED);
    EXPECT_EQ(Buffered(VORA_Type::INTERSTITIAL), 2u);
    m.ShowInterstitial("level_end");
    Run(0.3);
    EXPECT_NE(CardSdk(), "");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(WholeFlowTest, PackageRetriesWaitOneTwoThreeThenThreeSecondsAndStartOverAfterASuccess) {
    InterstitialsFail(true);
    StartRecord record;
    record.bufferCheckInterval = 2.0f;
    VORA_Manager& m = Started(record);
    RunNoting(120.0, [] { return completions.size() == 5; });
    ASSERT_EQ(completions.size(), 5u);
    // The sixth request fills, with ads that do not keep.
    InterstitialsFail(false, 1.0);
    RunNoting(20.0, [] { return Status::Request_Load_Interstitial == RS::FINISHED; });
    ASSERT_EQ(Status::Request_Load_Interstitial, RS::FINISHED);
    ASSERT_EQ(completions.size(), 6u);
    const auto delays = PackageDelays();
    ASSERT_EQ(delays.size(), 5u);
    const float expected[] = {1.0f, 2.0f, 3.0f, 3.0f, 3.0f};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(delays[i], CountdownSeconds(expected[i]), 0.08) << "retry " << i + 1;
    }

    // The ads expire; the buffer check finds none ready and loads again, and that request fails: its
    // retry waits one second again.
    InterstitialsFail(true);
    RunNoting(60.0, [] { return completions.size() == 7; });
    ASSERT_EQ(completions.size(), 7u);
    RunNoting(2.0);
    ASSERT_EQ(PackageDelays().size(), 7u);  // the sixth's is the buffer check's load
    EXPECT_NEAR(PackageDelays()[6], CountdownSeconds(1.0f), 0.08);
    EXPECT_TRUE(log().Contains(platform::LogSeverity::Warning, "need to load again interstitials"));
    EXPECT_FALSE(m.IsShowingAnAd);
}

TEST_F(WholeFlowTest, PauseHoldsThePackageRetryButNotAnSdksOwnRetry) {
    InterstitialsFail(true);
    VORA_Manager& m = Started();
    RunNoting(30.0, [] { return completions.size() == 1; });
    ASSERT_EQ(completions.size(), 1u);
    // Paused for 5 s inside the 1 s package countdown: it ends 1 s of unpaused time later.
    engine().SetPaused(true);
    ASSERT_TRUE(m.isPaused);
    const std::size_t before = maxLoads.size();
    RunNoting(5.0);
    EXPECT_EQ(maxLoads.size(), before);
    engine().SetPaused(false);
    RunNoting(3.0, [&] { return maxLoads.size() > before; });
    ASSERT_EQ(maxLoads.size(), before + 1);
    EXPECT_NEAR(maxLoads.back() - completions[0], 5.0 + CountdownSeconds(1.0f), 0.1);

    // That load fails at once; MAX's own retry a second later comes while the game is paused.
    engine().SetPaused(true);
    RunNoting(1.5);
    ASSERT_EQ(maxLoads.size(), before + 2);
    EXPECT_NEAR(maxLoads.back() - maxLoads[before], 1.0, 0.05);
    EXPECT_TRUE(m.isPaused);
    engine().SetPaused(false);
}

TEST_F(WholeFlowTest, NoAdsTakesTheBannerStripOffTheScreen) {
    struct Case {
        const char* banner;
        bool loaded;  // else the destroy comes while the banner object's load is still on its way
    };
    const Case cases[] = {{"max", true}, {"levelplay", true}, {"levelplay", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.banner) + (c.loaded ? " loaded" : " loading"));
        TearDown();
        SetUp();
        StartRecord record;
        record.banner = c.banner;
        VORA_Manager& m = Started(record);
        if (c.loaded) {
            Run(5.0);
            ASSERT_EQ(OnScreenAds::Banners().size(), 1u);
        } else {
            const double end = Now() + 5.0;
            while (VORA_Loader::levelplay_bannerAd == nullptr && Now() < end) {
                StepFrames(1, 1.0 / 128.0);
            }
            ASSERT_NE(VORA_Loader::levelplay_bannerAd, nullptr);
            ASSERT_EQ(OnScreenAds::Banners().size(), 0u);
        }
        m.DestroyBanner();
        Run(5.0);
        EXPECT_EQ(OnScreenAds::Banners().size(), 0u);
        EXPECT_EQ(Status::bannerSDK, VORA_SDKs::NONE);
        EXPECT_EQ(VORA_Loader::levelplay_bannerAd, nullptr);
        EXPECT_EQ(AdDataManager::LoadData().BannerSDK, "");
        EXPECT_EQ(SdkCallCount(std::string(c.banner) == "max" ? "max.DestroyBanner"
                                                              : "levelplay.BannerAd.DestroyAd"),
                  1);
        // Interstitials and rewarded videos go on.
        m.ShowInterstitial("level_end");
        Run(0.5);
        EXPECT_NE(CardSdk(), "");
        EXPECT_EQ(Errors(), std::vector<std::string>{});
    }
}

TEST_F(WholeFlowTest, ABannerWhoseLoadFailedIsLoadedAgainThirtySecondsLater) {
    for (const char* banner : {"max", "levelplay"}) {
        SCOPED_TRACE(banner);
        TearDown();
        SetUp();
        const bool max = std::string(banner) == "max";
        const std::string load = max ? "CreateBanner" : "BannerAd.LoadAd";
        if (max) {
            MaxSdk::simulation().ScriptNext(load, script::NoFill());
        } else {
            LevelPlay::simulation().ScriptNext(load, script::NoFill());
        }
        StartRecord record;
        record.banner = banner;
        Started(record);
        const std::string sdkLoad = std::string(banner) + "." + load;
        const std::string failed =
            std::string(banner) + "." + (max ? "Banner.OnAdLoadFailedEvent" : "BannerAd.OnAdLoadFailed");
        const double end = Now() + 10.0;
        while (SdkCallCount(failed) == 0 && Now() < end) {
            StepFrames(1, 1.0 / 128.0);
        }
        ASSERT_EQ(SdkCallCount(failed), 1);
        const double failedAt = Now();
        ASSERT_EQ(SdkCallCount(sdkLoad), 1);
        Run(29.5);
        EXPECT_EQ(SdkCallCount(sdkLoad), 1);
        EXPECT_TRUE(OnScreenAds::Banners().empty());
        while (OnScreenAds::Banners().empty() && Now() < failedAt + 40.0) {
            StepFrames(1, 1.0 / 128.0);
        }
        EXPECT_EQ(SdkCallCount(sdkLoad), 2);
        ASSERT_EQ(OnScreenAds::Banners().size(), 1u);
        EXPECT_NEAR(Now() - failedAt, 30.0, 2.0);
        EXPECT_EQ(Status::Request_Load_Banner, RS::FINISHED);
        EXPECT_EQ(scene.Count("firstBanner"), 1);
        EXPECT_EQ(Errors(), std::vector<std::string>{});
    }
}

TEST_F(WholeFlowTest, NoAdsForInterstitialsClearsTheRecordAndKeepsTheListUntilTheNextStart) {
    VORA_Manager& m = Started();
    Run(5.0);
    ASSERT_EQ(Status::Request_Load_Interstitial, RS::FINISHED);
    m.DestroyInterstitial();
    Run(1.0);
    EXPECT_EQ(AdDataManager::LoadData().InterstitialSDK, "");
    EXPECT_EQ(Status::interstitialSDKs,
              (std::optional<std::vector<VORA_SDKs>>{{VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}}));
    EXPECT_EQ(Errors(), std::vector<std::string>{});

    // The next start reads the saved record: no interstitial SDK.
    Status::interstitialSDKs.reset();
    AdDataManager::adData = AdDataManager::LoadData();
    m.SetInterstitialSDKs();
    EXPECT_EQ(Status::interstitialSDKs, std::nullopt);
    log().Clear();
    m.ShowInterstitial("level_end");
    Run(0.5);
    EXPECT_EQ(CardSdk(), "");
    EXPECT_EQ(log().Texts(platform::LogSeverity::Warning),
              std::vector<std::string>{
                  "VORA_Manager-> can't Show interstitial: interstitialSDKs count is 0 or is NULL"});
}

TEST_F(WholeFlowTest, TheSameSeedAndScriptsLogTheSameEventsByteForByte) {
    const auto session = [this] {
        MaxSdk::simulation().ScriptNext("ShowRewardedAd", script::RewardLate(0.5));
        LevelPlay::simulation().ScriptNext("InterstitialAd.LoadAd", script::NoFill());
        VORA_Manager& m = Started();
        Run(6.0);
        m.ShowInterstitial("level_end");
        Run(0.5);
        TapMiddle();
        Run(6.0);
        m.ShowRewardedVideo("hammer");
        Run(14.0);
        m.ShowInterstitial("level_end");
        Run(0.5);
        TapCloseButton();
        Run(3.0);
        std::string lines;
        for (const auto& e : EventLog::Events()) {
            lines += e.ToJsonLine();
            lines += '\n';
        }
        return lines;
    };
    const std::string first = session();
    TearDown();
    SetUp();
    const std::string second = session();
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 40);
    EXPECT_NE(first.find("OnAdClicked"), std::string::npos);
    EXPECT_EQ(first, second);
}

TEST_F(WholeFlowTest, ARewardedCardClosedBeforeItsRewardPaysNothingAndIsSkipped) {
    VORA_Manager& m = Started(test::StartRecord{"max", "max", "max", "max,levelplay"});
    Run(5.0);
    ASSERT_EQ(Status::Request_Load_RewardedVideo, RS::FINISHED);
    OnScreenAds::SetAutoClose(false);
    m.ShowRewardedVideo("hammer");
    Run(3.0);
    ASSERT_EQ(CardSdk(), "max");
    TapCloseButton();
    Run(0.2);
    EXPECT_EQ(CardSdk(), "");
    EXPECT_EQ(gameTaps, 0);
    EXPECT_EQ(scene.Count("closed REWARDED_VIDEO"), 1);
    Run(15.0);
    EXPECT_EQ(scene.Count("skipped hammer"), 1);
    EXPECT_EQ(scene.Count("reward hammer"), 0);
    EXPECT_FALSE(m.IsShowingAnAd);
}

TEST_F(WholeFlowTest, ARewardHalfASecondAfterTheCloseIsKeptWhileTheOtherSdksAdIsBuffered) {
    for (const char* shown : {"levelplay", "max"}) {
        SCOPED_TRACE(shown);
        TearDown();
        SetUp();
        const bool levelPlay = std::string(shown) == "levelplay";
        // The shown SDK's video pays more; the other's stays buffered, so the close refills at once.
        MaxSdk::simulation().ScriptNext("LoadRewardedAd",
                                        script::Fills({{"loadRevenue", levelPlay ? 0.01 : 0.03}}));
        LevelPlay::simulation().ScriptNext("RewardedAd.LoadAd",
                                           script::Fills({{"loadRevenue", levelPlay ? 0.03 : 0.01}}));
        if (levelPlay) {
            LevelPlay::simulation().ScriptNext("RewardedAd.ShowAd", script::RewardLate(0.5));
        } else {
            MaxSdk::simulation().ScriptNext("ShowRewardedAd", script::RewardLate(0.5));
        }
        VORA_Manager& m = Started();
        Run(5.0);
        ASSERT_EQ(Status::Request_Load_RewardedVideo, RS::FINISHED);
        ASSERT_EQ(Buffered(VORA_Type::REWARDED_VIDEO), 2u);
        const int refills = SdkCallCount(levelPlay ? "levelplay.RewardedAd.LoadAd" : "max.LoadRewardedAd");
        m.ShowRewardedVideo("hammer");
        Run(0.5);
        ASSERT_EQ(CardSdk(), shown);
        const double end = Now() + 20.0;
        while (scene.Count("closed REWARDED_VIDEO") == 0 && Now() < end) {
            StepFrames(1, 1.0 / 128.0);
        }
        ASSERT_EQ(scene.Count("closed REWARDED_VIDEO"), 1);
        Run(0.1);
        EXPECT_EQ(SdkCallCount(levelPlay ? "levelplay.RewardedAd.LoadAd" : "max.LoadRewardedAd"),
                  refills + 1);
        Run(3.0);
        EXPECT_EQ(scene.Count("reward hammer"), 1);
        EXPECT_EQ(scene.Count("skipped hammer"), 0);
        EXPECT_FALSE(m.IsShowingAnAd);
        if (levelPlay) {
            // The closed object goes once its reward is told; the refill's stays.
            EXPECT_EQ(SdkCallCount("levelplay.RewardedAd.DestroyAd"), 1);
            EXPECT_NE(VORA_Loader::levelplay_rewardedAd, nullptr);
        }
        EXPECT_EQ(Errors(), std::vector<std::string>{});
    }
}

TEST_F(WholeFlowTest, TwoShowCallsInOneFrameShowOneAdAndEndItOnce) {
    for (const VORA_Type type : {VORA_Type::INTERSTITIAL, VORA_Type::REWARDED_VIDEO}) {
        SCOPED_TRACE(ToString(type));
        TearDown();
        SetUp();
        VORA_Manager& m = Started();
        Run(5.0);
        const bool inter = type == VORA_Type::INTERSTITIAL;
        for (int i = 0; i < 2; ++i) {
            inter ? m.ShowInterstitial("p") : m.ShowRewardedVideo("p");
        }
        Run(1.0);
        EXPECT_NE(CardSdk(), "");
        Run(16.0);
        EXPECT_EQ(CardSdk(), "");
        EXPECT_EQ(scene.Count(inter ? "closed INTERSTITIAL" : "closed REWARDED_VIDEO"), 1);
        if (!inter) {
            EXPECT_EQ(scene.Count("reward p"), 1);
            EXPECT_EQ(scene.Count("skipped p"), 0);
        }
        EXPECT_EQ(scene.Count(inter ? "started INTERSTITIAL p showing" : "started REWARDED_VIDEO p showing"),
                  1);
        // The second caller is answered as any refused caller is.
        if (inter) {
            EXPECT_TRUE(log().Contains(platform::LogSeverity::Warning, "an ad is already showing"));
        } else {
            EXPECT_EQ(scene.Count("rewarded not available p"), 1);
        }
        EXPECT_FALSE(m.IsShowingAnAd);
        // The one after it shows.
        inter ? m.ShowInterstitial("p") : m.ShowRewardedVideo("p");
        Run(1.0);
        EXPECT_NE(CardSdk(), "");
    }
}

TEST_F(WholeFlowTest, AdsThatExpiredInTheBufferAreLoadedAgainAtTheFirstShowOrLoadThatMeetsThem) {
    enum class Ask { ShowInterstitial, ShowRewarded, LoadInterstitial };
    struct Case {
        const char* name;
        Ask ask;
        bool pausedHour;  // else the ads keep 20 s and the game runs on
    };
    const Case cases[] = {
        {"interstitial show, short expiry", Ask::ShowInterstitial, false},
        {"rewarded show, short expiry", Ask::ShowRewarded, false},
        {"interstitial load, short expiry", Ask::LoadInterstitial, false},
        {"interstitial show, an hour paused", Ask::ShowInterstitial, true},
        {"rewarded show, an hour paused", Ask::ShowRewarded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (!c.pausedHour) {
            for (const char* sdk : {"sdk.max", "sdk.levelplay"}) {
                platform::Settings::SetOverride(sdk, {{"interstitial", {{"expirySeconds", 20.0}}},
                                                      {"rewarded", {{"expirySeconds", 20.0}}}});
            }
        }
        VORA_Manager& m = Started();
        Run(5.0);
        ASSERT_EQ(Status::Request_Load_Interstitial, RS::FINISHED);
        ASSERT_EQ(Status::Request_Load_RewardedVideo, RS::FINISHED);
        if (c.pausedHour) {
            engine().SetPaused(true);
            Run(3605.0, 0.5);
            engine().SetPaused(false);
            Run(0.1);
        } else {
            Run(20.0);
        }
        const bool rewarded = c.ask == Ask::ShowRewarded;
        ASSERT_FALSE(rewarded ? AdPriorityManager::IsRewardedVideoReady()
                              : AdPriorityManager::IsInterstitialReady());
        // The buffer check of the type is still far off.
        ASSERT_EQ(rewarded ? Status::Request_Load_RewardedVideo : Status::Request_Load_Interstitial,
                  RS::FINISHED);

        const int loadsBefore = SdkCallCount(rewarded ? "max.LoadRewardedAd" : "max.LoadInterstitial");
        switch (c.ask) {
            case Ask::ShowInterstitial:
                m.ShowInterstitial("level_end");
                break;
            case Ask::ShowRewarded:
                m.ShowRewardedVideo("hammer");
                break;
            case Ask::LoadInterstitial:
                m.Load_Interstital();
                EXPECT_TRUE(log().Contains(platform::LogSeverity::Warning,
                                           "can't Load interstitial: already in progress???"));
                break;
        }
        // The caller hears its usual answer, and the expired ads are loaded again at once.
        EXPECT_EQ(scene.Count("interstitial not available"), 0);
        EXPECT_EQ(scene.Count("rewarded not available hammer"), 0);
        Run(0.1);
        EXPECT_EQ(scene.Count("interstitial not available"), c.ask == Ask::ShowInterstitial ? 1 : 0);
        EXPECT_EQ(scene.Count("rewarded not available hammer"), rewarded ? 1 : 0);
        EXPECT_EQ(SdkCallCount(rewarded ? "max.LoadRewardedAd" : "max.LoadInterstitial"), loadsBefore + 1);
        if (c.ask == Ask::ShowInterstitial) {
            EXPECT_EQ(AdDataManager::adData->AdsMissCounter, 1);
        }

        Run(4.0);
        ASSERT_EQ(rewarded ? Status::Request_Load_RewardedVideo : Status::Request_Load_Interstitial,
                  RS::FINISHED);
        rewarded ? m.ShowRewardedVideo("hammer") : m.ShowInterstitial("level_end");
        Run(0.5);
        EXPECT_NE(CardSdk(), "");
        EXPECT_TRUE(m.IsShowingAnAd);
        EXPECT_EQ(Errors(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace vora
