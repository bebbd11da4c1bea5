/*
 * Runs the whole mediation against the two simulated SDKs, makes one thing go wrong per test, and
 * checks what the game hears. Faults come from three places: settings overrides, which last until
 * cleared; ScriptNext, which sets the outcome of the next named call; and unusual values in the
 * start record. Overrides and scripts have to be in place before the call they affect, which often
 * means before Started, since that runs Init. Time advances by stepping frames, and most tests
 * finish with ExpectTheNextShowWorks to prove that the failure left nothing stuck.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mediation/AdDataManager.h"
#include "mediation/AdPriorityManager.h"
#include "mediation/Status.h"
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
using platform::LogSeverity;
using platform::Settings;
using platform::sdk::OnScreenAds;
using platform::sdk::levelplay::LevelPlay;
using platform::sdk::max::MaxSdk;
using RS = VORA_RequestStatus;
using test::StartRecord;

constexpr VORA_Type I = VORA_Type::INTERSTITIAL;
constexpr VORA_Type R = VORA_Type::REWARDED_VIDEO;

// Every simulated failure ends with the game told, nothing left showing, and a later show that works.
class FailureModesTest : public test::FlowFixture {
protected:
    // The record's lists name only `sdk` for full-screen ads, so that it is the one that shows.
    static StartRecord Only(const char* sdk) {
        // Only the two full-screen lists are narrowed. The sdks list keeps its default of both
        // names.
        StartRecord r;
        r.interstitials = sdk;
        r.rewarded = sdk;
        return r;
    }
    // The same text serves as the end of the settings key ("sdk.max"), as the entry in the
    // record's lists and as the name CardSdk is compared with, so the three must agree.
    static const char* Name(VORA_SDKs sdk) { return sdk == VORA_SDKs::MAX ? "max" : "levelplay"; }
    static platform::sdk::SimulatedSdk& Sim(VORA_SDKs sdk) {
        if (sdk == VORA_SDKs::MAX) {
            return MaxSdk::simulation();
        }
        return LevelPlay::simulation();
    }
    // The call name under which ScriptNext files an outcome. The two SDKs name their show calls
    // differently, and LevelPlay's carry the ad object's class in front.
    static std::string ShowCall(VORA_SDKs sdk, VORA_Type type) {
        if (sdk == VORA_SDKs::MAX) {
            return type == I ? "ShowInterstitial" : "ShowRewardedAd";
        }
        return type == I ? "InterstitialAd.ShowAd" : "RewardedAd.ShowAd";
    }
    static RS& Request(VORA_Type type) {
        return type == I ? Status::Request_Load_Interstitial : Status::Request_Load_RewardedVideo;
    }
    // Tests the condition before each frame, so it steps nothing if the condition already holds.
    // Running out of time is not reported, so a caller that depends on the condition must assert
    // it afterwards.
    void RunUntil(double seconds, const std::function<bool()>& done, double delta = 1.0 / 128.0) {
        const double end = Now() + seconds;
        while (Now() < end && !done()) {
            StepFrames(1, delta);
        }
    }
    void Show(VORA_Type type, const std::string& placement) {
        type == I ? Manager().ShowInterstitial(placement) : Manager().ShowRewardedVideo(placement);
    }
    // The SDKs back to their usual selves: a request fills, a show displays, closes by itself and (a
    // rewarded video) pays.
    void ExpectTheNextShowWorks(VORA_Type type) {
        SCOPED_TRACE("the next show");
        // The overrides go first, because a reload that still saw a fill rate of 0 or a short
        // expiry could not give the ad this check waits for.
        Settings::ClearOverride("sdk.max");
        Settings::ClearOverride("sdk.levelplay");
        EXPECT_FALSE(Manager().IsShowingAnAd);
        // Both conditions are needed: a request can still read FINISHED after its ad has expired.
        // The 60 s leave room for the default interstitial cool-down of 30 s and the load that
        // follows it.
        RunUntil(60.0, [type] {
            return Request(type) == RS::FINISHED && (type == I ? AdPriorityManager::IsInterstitialReady()
                                                               : AdPriorityManager::IsRewardedVideoReady());
        });
        // A fatal assertion inside a helper leaves only the helper; the calling test goes on.
        ASSERT_EQ(Request(type), RS::FINISHED) << testing::PrintToString(Errors());
        // Counts are taken beforehand because the scene may already hold closes from the failed
        // show. The check is for exactly one more, not for a total.
        const int closed = scene.Count(type == I ? "closed INTERSTITIAL" : "closed REWARDED_VIDEO");
        const int rewards = scene.Count("reward next");
        Show(type, "next");
        Run(0.5);
        EXPECT_NE(CardSdk(), "");
        EXPECT_TRUE(Manager().IsShowingAnAd);
        // Long enough for either type of ad to close by itself and for the reward to be handed
        // over.
        Run(14.0);
        EXPECT_EQ(CardSdk(), "");
        EXPECT_EQ(scene.Count(type == I ? "closed INTERSTITIAL" : "closed REWARDED_VIDEO"), closed + 1);
        if (type == R) {
            EXPECT_EQ(scene.Count("reward next"), rewards + 1);
        }
        EXPECT_FALSE(Manager().IsShowingAnAd);
    }
};

TEST_F(FailureModesTest, NoFillOrTimeOutEverywhereRefusesTheShowsWhileTheReloadsGoOn) {
    struct Case {
        const char* name;
        nlohmann::json knobs;
    };
    // In the second case the SDK would answer after 2.0 s, but the limit is 0.5 s, so the time-out
    // always comes first.
    const Case cases[] = {
        {"no fill",
         {{"interstitial", {{"fillRate", 0.0}, {"latencySeconds", 0.2}}},
          {"rewarded", {{"fillRate", 0.0}, {"latencySeconds", 0.2}}}}},
        {"time-out",
         {{"timeoutSeconds", 0.5},
          {"interstitial", {{"latencySeconds", 2.0}}},
          {"rewarded", {{"latencySeconds", 2.0}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh mediation. The calls stay paired with the framework's own: the
        // first TearDown undoes the SetUp that ran before the test, and the last SetUp is undone
        // by the TearDown after it.
        TearDown();
        SetUp();
        Settings::SetOverride("sdk.max", c.knobs);
        Settings::SetOverride("sdk.levelplay", c.knobs);
        VORA_Manager& m = Started();
        Run(20.0);
        const int loads =
            SdkCallCount("max.LoadInterstitial") + SdkCallCount("levelplay.InterstitialAd.LoadAd");
        // With two SDKs, more than six interstitial loads in 20 s means that requests are being
        // repeated and not just made once each.
        EXPECT_GT(loads, 6);

        m.ShowInterstitial("level_end");
        m.ShowRewardedVideo("hammer");
        EXPECT_EQ(scene.Count("rewarded not available hammer"), 0);  // never inside the call
        StepFrames(2);
        EXPECT_TRUE(log().Contains(LogSeverity::Warning,
                                   "VORA_Manager-> can't show interstitial: request is not finished"));
        EXPECT_EQ(scene.Count("rewarded not available hammer"), 1);
        // A refused interstitial leaves only the warning in the log, whereas a refused rewarded
        // video is also reported to the game, which may be waiting to give something.
        EXPECT_EQ(scene.Count("interstitial not available"), 0);
        EXPECT_FALSE(m.IsShowingAnAd);
        EXPECT_EQ(CardSdk(), "");

        Run(20.0);
        // The refused shows must not have stopped the reload cycle.
        EXPECT_GT(SdkCallCount("max.LoadInterstitial") + SdkCallCount("levelplay.InterstitialAd.LoadAd"),
                  loads);
        ExpectTheNextShowWorks(I);
        ExpectTheNextShowWorks(R);
    }
}

TEST_F(FailureModesTest, WhenOneSdkFailsTheOthersAdShows) {
    for (const VORA_SDKs failing : {VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}) {
        SCOPED_TRACE(Name(failing));
        TearDown();
        SetUp();
        // Only one SDK is starved; the other keeps its normal settings and has to supply both ad
        // types.
        Settings::SetOverride(std::string("sdk.") + Name(failing),
                              {{"interstitial", {{"fillRate", 0.0}}}, {"rewarded", {{"fillRate", 0.0}}}});
        VORA_Manager& m = Started();
        RunUntil(40.0, [] {
            return Status::Request_Load_Interstitial == RS::FINISHED &&
                   Status::Request_Load_RewardedVideo == RS::FINISHED;
        });
        ASSERT_EQ(Status::Request_Load_Interstitial, RS::FINISHED);
        ASSERT_EQ(Status::Request_Load_RewardedVideo, RS::FINISHED);
        const std::string other = failing == VORA_SDKs::MAX ? "levelplay" : "max";
        for (const VORA_Type type : {I, R}) {
            Show(type, "p");
            Run(0.5);
            EXPECT_EQ(CardSdk(), other);
            Run(14.0);
            EXPECT_EQ(CardSdk(), "");
            EXPECT_FALSE(m.IsShowingAnAd);
        }
        // Both shows used placement "p", but only the rewarded video pays, hence one reward and
        // not two.
        EXPECT_EQ(scene.Count("reward p"), 1);
        ExpectTheNextShowWorks(I);
        ExpectTheNextShowWorks(R);
    }
}

// A show the SDK refuses to display, or that the shower fails to ask for.
TEST_F(FailureModesTest, ADisplayOrShowerFailureRunsTheClosePathOnce) {
    struct Case {
        const char* name;
        VORA_SDKs sdk;
        VORA_Type type;
        bool shower;  // the LevelPlay object is destroyed once the show started: its ShowAd throws
    };
    const Case cases[] = {
        {"max interstitial display", VORA_SDKs::MAX, I, false},
        {"levelplay interstitial display", VORA_SDKs::LEVELPLAY, I, false},
        {"levelplay interstitial shower", VORA_SDKs::LEVELPLAY, I, true},
        {"max rewarded display", VORA_SDKs::MAX, R, false},
        {"levelplay rewarded display", VORA_SDKs::LEVELPLAY, R, false},
        {"levelplay rewarded shower", VORA_SDKs::LEVELPLAY, R, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        VORA_Manager& m = Started(Only(Name(c.sdk)));
        RunUntil(10.0, [&] { return Request(c.type) == RS::FINISHED; });
        ASSERT_EQ(Request(c.type), RS::FINISHED);
        if (c.shower) {
            // The listener stays registered and also hears the later show in
            // ExpectTheNextShowWorks, whose ad object must survive. The exchange yields true the
            // first time only, and the shared pointer keeps the flag common to all copies of the
            // listener.
            auto once = std::make_shared<bool>(true);
            m.UE_AdStarted.AddListener([once](VORA_Type type, const std::string&) {
                if (std::exchange(*once, false)) {
                    type == I ? VORA_Loader::levelplay_interstitialAd->DestroyAd()
                              : VORA_Loader::levelplay_rewardedAd->DestroyAd();
                }
            });
        } else {
            // Applies to the next show call alone, so the recovery show further down displays
            // normally.
            Sim(c.sdk).ScriptNext(ShowCall(c.sdk, c.type), script::Fails("display failed"));
        }
        // Taken before the show because a failed display closes almost at once; the wait for the
        // skip can then be measured from here.
        const double shown = Now();
        Show(c.type, "p");
        Run(0.5);
        EXPECT_EQ(CardSdk(), "");
        EXPECT_EQ(scene.Count(c.type == I ? "closed INTERSTITIAL" : "closed REWARDED_VIDEO"), 1);
        if (c.type == I) {
            EXPECT_FALSE(m.IsShowingAnAd);
            // Nothing left in the buffer: the reload waits for the cool-down.
            EXPECT_EQ(Request(I), RS::IN_PROGRESS);
        } else {
            // The rewarded close has been reported, but the manager still waits about 1 s for a
            // reward that might come late. At 0.5 s that wait is still running, so it counts as
            // showing; the skip then ends it.
            EXPECT_TRUE(m.IsShowingAnAd);
            RunUntil(3.0, [&] { return scene.Count("skipped p") > 0; });
            EXPECT_EQ(scene.Count("skipped p"), 1);
            EXPECT_NEAR(Now() - shown, 1.0, 0.15);
            EXPECT_FALSE(m.IsShowingAnAd);
        }
        // Gives a second close time to turn up, for example one from the SDK on top of one from
        // the shower.
        Run(3.0);
        EXPECT_EQ(scene.Count(c.type == I ? "closed INTERSTITIAL" : "closed REWARDED_VIDEO"), 1);
        ExpectTheNextShowWorks(c.type);
    }
}

TEST_F(FailureModesTest, AnAdThatExpiredBeforeTheShowIsAMissAndNotAvailable) {
    const nlohmann::json keepsThreeSeconds = {{"interstitial", {{"expirySeconds", 3.0}}},
                                              {"rewarded", {{"expirySeconds", 3.0}}}};
    Settings::SetOverride("sdk.max", keepsThreeSeconds);
    Settings::SetOverride("sdk.levelplay", keepsThreeSeconds);
    StartRecord record;
    // With the default of 1800 s the expired ads would not be noticed within the 60 s that the
    // final checks allow.
    record.bufferCheckInterval = 5.0f;
    VORA_Manager& m = Started(record);
    RunUntil(10.0, [] {
        return Status::Request_Load_Interstitial == RS::FINISHED &&
               Status::Request_Load_RewardedVideo == RS::FINISHED;
    });
    ASSERT_EQ(Status::Request_Load_Interstitial, RS::FINISHED);
    ASSERT_EQ(Status::Request_Load_RewardedVideo, RS::FINISHED);
    // Half a second past the 3 s expiry, yet shorter than the 5 s check interval that would bring
    // in replacements.
    Run(3.5);
    ASSERT_FALSE(AdPriorityManager::IsInterstitialReady());
    ASSERT_FALSE(AdPriorityManager::IsRewardedVideoReady());

    m.ShowInterstitial("level_end");
    m.ShowRewardedVideo("hammer");
    StepFrames(2);
    EXPECT_EQ(scene.Count("interstitial not available"), 1);
    EXPECT_EQ(scene.Count("rewarded not available hammer"), 1);
    // Two shows found no ad, yet the counter rises by one, not two. The stored record is read as
    // well, to prove that the miss was saved and not just counted in memory.
    EXPECT_EQ(AdDataManager::adData->AdsMissCounter, 1);
    EXPECT_EQ(AdDataManager::LoadData().AdsMissCounter, 1);
    EXPECT_EQ(CardSdk(), "");
    EXPECT_FALSE(m.IsShowingAnAd);
    // The buffer check finds nothing ready and loads again.
    ExpectTheNextShowWorks(I);
    ExpectTheNextShowWorks(R);
    EXPECT_EQ(AdDataManager::LoadData().AdsMissCounter, 0);  // a load clears it
}

TEST_F(FailureModesTest, ARewardMissingOrTooLateIsASkipAndOneShortlyAfterTheCloseIsTheReward) {
    struct Case {
        const char* name;
        platform::sdk::Outcome show;
        bool rewarded;
    };
    // The wait after the close is about 1 s. A reward 0.5 s late falls inside it and is paid; one
    // 3 s late arrives after the skip has been reported and must change nothing.
    const Case cases[] = {
        {"missing", script::RewardMissing(), false},
        {"late 0.5 s", script::RewardLate(0.5), true},
        {"late 3 s", script::RewardLate(3.0), false},
    };
    for (const VORA_SDKs sdk : {VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(Name(sdk)) + " " + c.name);
            TearDown();
            SetUp();
            VORA_Manager& m = Started(Only(Name(sdk)));
            RunUntil(10.0, [] { return Status::Request_Load_RewardedVideo == RS::FINISHED; });
            ASSERT_EQ(Status::Request_Load_RewardedVideo, RS::FINISHED);
            Sim(sdk).ScriptNext(ShowCall(sdk, R), c.show);
            m.ShowRewardedVideo("hammer");
            RunUntil(20.0, [this] { return scene.Count("closed REWARDED_VIDEO") > 0; });
            ASSERT_EQ(scene.Count("closed REWARDED_VIDEO"), 1);
            const double closed = Now();
            EXPECT_TRUE(m.IsShowingAnAd);  // until the reward or the skip
            // Stops at whichever answer comes first, so the time read afterwards is the time of
            // that answer.
            RunUntil(5.0,
                     [this] { return scene.Count("reward hammer") + scene.Count("skipped hammer") > 0; });
            if (c.rewarded) {
                // The reward arrives 0.5 s after the close and reaches the game 0.4 s later, so
                // about 0.9 s in all.
                EXPECT_NEAR(Now() - closed, 0.5 + 0.4, 0.1);
            } else {
                EXPECT_NEAR(Now() - closed, 1.0, 0.1);
            }
            // Outlasts the reward that comes 3 s late, so the counts below would show a second
            // answer if there were one.
            Run(5.0);
            EXPECT_EQ(scene.Count("reward hammer"), c.rewarded ? 1 : 0);
            EXPECT_EQ(scene.Count("skipped hammer"), c.rewarded ? 0 : 1);
            EXPECT_FALSE(m.IsShowingAnAd);
            ExpectTheNextShowWorks(R);
        }
    }
}

TEST_F(FailureModesTest, WhenLevelPlayFailsToStartNothingIsRequestedAndShowsAreRefused) {
    // Has to be scripted before Started, because Init is called in there.
    LevelPlay::simulation().ScriptNext("Init", script::Fails("no such app"));
    VORA_Manager& m = Started();
    Run(10.0);
    EXPECT_EQ(scene.Count("initialized"), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Error on Initialize LevelPlay"});
    // MAX is idle too, although nothing went wrong with it: the loads are bound to
    // UE_OnInitialized, and that event is not raised when one SDK fails to start.
    for (const char* load : {"max.LoadInterstitial", "max.LoadRewardedAd", "levelplay.InterstitialAd.LoadAd",
                             "levelplay.RewardedAd.LoadAd", "max.CreateBanner"}) {
        EXPECT_EQ(SdkCallCount(load), 0) << load;
    }
    m.ShowInterstitial("level_end");
    m.ShowRewardedVideo("hammer");
    StepFrames(2);
    EXPECT_TRUE(log().Contains(LogSeverity::Warning,
                               "VORA_Manager-> can't show interstitial: request is not finished"));
    EXPECT_EQ(scene.Count("rewarded not available hammer"), 1);
    EXPECT_FALSE(m.IsShowingAnAd);
    EXPECT_EQ(CardSdk(), "");
}

TEST_F(FailureModesTest, ACooldownThatIsNotAPositiveNumberReloadsNothingAtAClose) {
    // NaN needs its own case because every ordered comparison with it is false, so a test for
    // "zero or less" alone would let it through.
    for (const float cooldown : {std::numeric_limits<float>::quiet_NaN(), -5.0f, 0.0f}) {
        SCOPED_TRACE(cooldown);
        TearDown();
        SetUp();
        StartRecord record = Only("max");
        record.interstitialCooldown = cooldown;
        record.rewardedCooldown = cooldown;
        VORA_Manager& m = Started(record);
        RunUntil(10.0, [] {
            return Status::Request_Load_Interstitial == RS::FINISHED &&
                   Status::Request_Load_RewardedVideo == RS::FINISHED;
        });
        ASSERT_EQ(Status::Request_Load_Interstitial, RS::FINISHED);
        ASSERT_EQ(Status::Request_Load_RewardedVideo, RS::FINISHED);
        // The baseline is taken once both ads are loaded, so any later load must come from a
        // close.
        const int loads = SdkCallCount("max.LoadInterstitial") + SdkCallCount("max.LoadRewardedAd");
        m.ShowInterstitial("level_end");
        Run(6.0);
        m.ShowRewardedVideo("hammer");
        Run(14.0);
        EXPECT_EQ(scene.Count("closed INTERSTITIAL"), 1);
        EXPECT_EQ(scene.Count("reward hammer"), 1);
        EXPECT_FALSE(m.IsShowingAnAd);
        // Longer than the default cool-down of 30 s, so a reload that fell back on the default
        // would show up. The coarser frames only keep the number of steps down.
        Run(40.0, 1.0 / 32.0);
        EXPECT_EQ(SdkCallCount("max.LoadInterstitial") + SdkCallCount("max.LoadRewardedAd"), loads);
        // Nothing is loading: the shows are answered at once.
        m.ShowInterstitial("level_end");
        m.ShowRewardedVideo("hammer");
        StepFrames(2);
        // The requests still read FINISHED while the buffers are empty, so the interstitial is
        // reported as not available instead of being refused with a warning as during a load.
        EXPECT_EQ(scene.Count("interstitial not available"), 1);
        EXPECT_EQ(scene.Count("rewarded not available hammer"), 1);
        for (const auto& error : Errors()) {
            // Only the record's own note that it stores a NaN as 0.
            EXPECT_EQ(error.rfind("AdData-> ", 0), 0u) << error;
        }
    }
}

TEST_F(FailureModesTest, AStoredRecordWithABufferCheckIntervalOfZeroChecksEvery1800Seconds) {
    // The record on file, as an earlier run left it.
    AdDataManager::Initialize(0, 0, 0.0f, std::nullopt, "max", "max,levelplay", "max,levelplay",
                              "max,levelplay", 30.0f, 3.0f, 0.0f);
    AdDataManager::SaveData();
    // Dropping the record in memory leaves the saved one as the source when Started initializes
    // the data again.
    AdDataManager::adData.reset();
    const nlohmann::json keepsThreeSeconds = {{"interstitial", {{"expirySeconds", 3.0}}}};
    Settings::SetOverride("sdk.max", keepsThreeSeconds);
    Settings::SetOverride("sdk.levelplay", keepsThreeSeconds);
    VORA_Manager& m = Started();  // its own numbers give way to the file's
    // The record keeps its 0, so the 1800 s are put in where the interval is used and not written
    // back to the data.
    ASSERT_EQ(AdDataManager::adData->BufferCheckInterval, 0.0f);
    RunUntil(10.0, [] { return Status::Request_Load_Interstitial == RS::FINISHED; });
    ASSERT_EQ(Status::Request_Load_Interstitial, RS::FINISHED);
    const double finished = Now();
    // The ad already loaded keeps its 3 s expiry, while the one that replaces it gets the normal
    // lifetime and is still ready at the end.
    Settings::ClearOverride("sdk.max");
    Settings::ClearOverride("sdk.levelplay");
    const std::string warning = "need to load again interstitials";
    // Frames of 1/8 s: each 0.1 s step of the check takes one.
    Run(1700.0, 0.125);
    EXPECT_FALSE(log().Contains(LogSeverity::Warning, warning));
    EXPECT_TRUE(m.CO_checkLoadedInterstitial.IsRunning());
    EXPECT_EQ(Status::Request_Load_Interstitial, RS::FINISHED);
    // The check is due 18,000 * 0.125 = 2250 s after the load. 1700 s have passed, so it should
    // come after about 550 more, and 700 leaves a margin.
    RunUntil(
        700.0, [&] { return log().Contains(LogSeverity::Warning, warning); }, 0.125);
    ASSERT_TRUE(log().Contains(LogSeverity::Warning, warning));
    // 18,000 steps of one frame each.
    EXPECT_NEAR(Now() - finished, 18000 * 0.125, 1.0);
    // Time for the reload to fill, so that the status and the buffer agree again.
    Run(5.0);
    EXPECT_EQ(Status::Request_Load_Interstitial, RS::FINISHED);
    EXPECT_TRUE(AdPriorityManager::IsInterstitialReady());
}

TEST_F(FailureModesTest, ABannerPositionItDoesNotKnowLogsItsErrorAndLoadsNoBanner) {
    // Set ahead of Started so that the wrong value is already there when the banner is loaded.
    Manager().bannerPosition = "left";
    VORA_Manager& m = Started();
    Run(5.0);
    // Comparing the whole list also proves that the error is logged once and that nothing else
    // went wrong.
    EXPECT_EQ(
        Errors(),
        std::vector<std::string>{
            "VORA_Loader-> Wrong position parameter [left] -> valid positions are: bottom,down,up,top"});
    EXPECT_EQ(SdkCallCount("max.CreateBanner"), 0);
    EXPECT_EQ(OnScreenAds::Banners().size(), 0u);
    EXPECT_EQ(scene.Count("firstBanner"), 0);
    // The full-screen ads are not held up by it.
    EXPECT_EQ(Status::Request_Load_Interstitial, RS::FINISHED);
    m.ShowInterstitial("level_end");
    Run(0.5);
    EXPECT_NE(CardSdk(), "");
}

}  // namespace
}  // namespace vora
