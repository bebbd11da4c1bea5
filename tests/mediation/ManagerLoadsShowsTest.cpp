#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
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
#include "tests/mediation/MediationFixture.h"
#include "tests/mediation/SampleAdData.h"

namespace vora {
namespace {

using platform::LogSeverity;
using L = std::vector<VORA_SDKs>;
using RS = VORA_RequestStatus;
constexpr VORA_SDKs G = VORA_SDKs::GOOGLE;
constexpr VORA_SDKs M = VORA_SDKs::MAX;
// NaN compares false with everything, so it checks that the code asks whether a delay is above
// zero rather than whether it is at or below zero.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// What the hub heard, with the engine's real time.
struct Heard {
    std::string what;
    double at;
};
// Kept outside the fixture because the hub delegates are bound to free functions. SetUp clears it
// for each test.
std::vector<Heard> hubHeard;
void Note(std::string what) {
    hubHeard.push_back({std::move(what), platform::Time::realtimeSinceStartupAsDouble()});
}
// The arguments are dropped, since the tests care that a load was answered and when, not about the
// message.
void InterstitialFailed(const std::string&, bool) {
    Note("i.failed");
}
void RewardedFailed(const std::string&, bool) {
    Note("r.failed");
}
// Writes placement and SDK into the text, for example "i.started win MAX", so one string
// comparison covers both.
void InterstitialStarted(const std::string& placement, VORA_SDKs sdk) {
    Note("i.started " + placement + " " + std::string(ToString(sdk)));
}
void RewardedStarted(const std::string& placement, VORA_SDKs sdk) {
    Note("r.started " + placement + " " + std::string(ToString(sdk)));
}

class ManagerLoadsShowsTest : public test::MediationFixture {
protected:
    // The listening flags are set before any load can run, because a load is what would make the
    // package listeners join.
    void SetUp() override {
        MediationFixture::SetUp();
        hubHeard.clear();
        // The manager alone: the package listeners, which the loader joins on every load, stay out, so
        // what the hub hears is not turned into buffer entries and reloads behind the test's back.
        VORA_Listeners::listening_banner = true;
        VORA_Listeners::listening_interstitial = true;
        VORA_Listeners::listening_rewardedVideo = true;
        using H = VORA_EventsManager;
        H::InterstitialFailedTriggered.Subscribe(H::onInterstitialFailed::Static<&InterstitialFailed>());
        H::RewardedVideoFailedTriggered.Subscribe(H::onRewardedVideoFailed::Static<&RewardedFailed>());
        H::InterstitialStartTriggered.Subscribe(H::onInterstitialStarted::Static<&InterstitialStarted>());
        H::RewardedVideoStartedTriggered.Subscribe(H::onRewardedVideoStarted::Static<&RewardedStarted>());
        // Created after the hub handlers are in place, so nothing the manager triggers can go
        // unheard.
        CreateManager();
        manager = VORA_Manager::Instance.get();
        // What the scene events tell, held by the fixture: the engine's tear-down outlives the test body.
        manager->UE_InterstitialNotAvailable.AddListener([this] { Hear("interstitial not available"); });
        manager->UE_RewardedVideoNotAvailable.AddListener(
            [this](const std::string& p) { Hear("rewarded not available " + p); });
        manager->UE_RewardVideoReward.AddListener([this](const std::string& p) { Hear("reward " + p); });
        manager->UE_RewardedVideoSkipped.AddListener([this](const std::string& p) { Hear("skipped " + p); });
    }
    void Hear(std::string what) { heard.push_back({std::move(what), Now()}); }
    // Drops the times so that a whole sequence can be compared at once, order and number of events
    // included. Tests that care about timing read the entries themselves.
    std::vector<std::string> HeardTexts() const {
        std::vector<std::string> out;
        for (const auto& h : heard) {
            out.push_back(h.what);
        }
        return out;
    }
    std::vector<std::string> HubTexts() const {
        std::vector<std::string> out;
        for (const auto& h : hubHeard) {
            out.push_back(h.what);
        }
        return out;
    }
    // Frames of an exactly representable length, so that a 0.1 s step never waits on a rounding.
    void Run(double seconds, double delta = 1.0 / 128.0) {
        // Rounds to whole frames: Run(1.0) is 128 frames, and Run(1.9) is 243 frames, or about
        // 1.898 s. A 0.1 s step takes 13 of these frames, about 0.102 s, so countdowns end
        // slightly later than their nominal length, and the tests leave room for that.
        StepFrames(static_cast<int>(std::lround(seconds / delta)), delta);
    }
    // A MAX interstitial and rewarded ad loaded and buffered, MAX the only SDK.
    void LoadMaxAds() {
        // The SDK is selected and initialised and the hub is listening before the loads are asked
        // for, and the second that follows gives both ads time to reach their buffers. An ASSERT
        // failure here leaves this helper but not the calling test.
        UseOnly(M);
        InitSdks();
        hub.Listen();
        VORA_Loader::LoadInterstitial(M);
        VORA_Loader::LoadRewardedVideo(M);
        Advance(1.0);
        ASSERT_TRUE(AdPriorityManager::IsInterstitialReady());
        ASSERT_TRUE(AdPriorityManager::IsRewardedVideoReady());
    }

    VORA_Manager* manager = nullptr;
    std::vector<Heard> heard;
};

TEST_F(ManagerLoadsShowsTest, TheCountdownTakesSinglePrecisionStepsAndEndsAtOnceWhenNotAboveZero) {
    // Frames of 0.11 s: each 0.1 s step takes one frame.
    for (const auto& [seconds, steps] :
         std::vector<std::pair<float, int>>{{0.3f, 4}, {1.0f, 10}, {3.0f, 31}, {0.05f, 1}}) {
        SCOPED_TRACE(seconds);
        int ended = 0;
        platform::RoutineHandle slot;
        manager->StartCountdown(slot, seconds, [&ended] { ++ended; });
        EXPECT_TRUE(slot.IsRunning());
        StepFrames(steps - 1, 0.11);
        EXPECT_EQ(ended, 0);
        StepFrames(1, 0.11);
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(slot.IsRunning());
    }
    for (const float seconds : {0.0f, -2.0f, kNaN, -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(seconds);
        int ended = 0;
        platform::RoutineHandle slot;
        manager->StartCountdown(slot, 5.0f, [&ended] { ended += 100; });
        manager->StartCountdown(slot, seconds, [&ended] { ++ended; });
        EXPECT_EQ(ended, 1);  // inside the call, and the previous one is stopped
        EXPECT_FALSE(slot.IsRunning());
        Run(6.0, 0.125);
        EXPECT_EQ(ended, 1);
    }
}

TEST_F(ManagerLoadsShowsTest, ACountdownStandsStillWhilePausedAndARestartReplacesIt) {
    int ended = 0;
    platform::RoutineHandle slot;
    // Adds 10, so a late end of the replaced countdown could not be mistaken for the end of the
    // new one.
    manager->StartCountdown(slot, 1.0f, [&ended] { ended += 10; });
    StepFrames(3, 0.11);
    // The restart begins again at a full second and needs ten steps, whatever the first countdown
    // had already used up.
    manager->StartCountdown(slot, 1.0f, [&ended] { ++ended; });
    StepFrames(5, 0.11);
    engine().SetPaused(true);
    StepFrames(50, 0.11);
    EXPECT_EQ(ended, 0);
    engine().SetPaused(false);
    // Five frames before the pause and four after it make nine steps, one short of the end. The
    // fifty paused frames count for nothing.
    StepFrames(4, 0.11);
    EXPECT_EQ(ended, 0);
    StepFrames(2, 0.11);
    EXPECT_EQ(ended, 1);
}

TEST_F(ManagerLoadsShowsTest, AReloadPausedForTenSecondsEndsAfterThreeSecondsUnpaused) {
    AdPriorityManager::loaded_interstitials = std::vector<AdInfoPtr>{};
    const double start = Now();
    manager->Reload_Interstitial(3.0f);
    EXPECT_EQ(Status::Request_Load_Interstitial, RS::IN_PROGRESS);
    Run(1.0);
    engine().SetPaused(true);
    // By the clock the reload is long overdue here, but just one second of it has been counted.
    Run(10.0);
    engine().SetPaused(false);
    // Brings the unpaused time to about 2.8 s, just short of the three asked for.
    Run(1.8);
    EXPECT_EQ(Status::Request_Load_Interstitial, RS::IN_PROGRESS);
    // The time limit keeps a countdown that does not finish from looping for ever.
    while (Status::Request_Load_Interstitial == RS::IN_PROGRESS && Now() - start < 20.0) {
        StepFrames(1, 1.0 / 128.0);
    }
    // Back to NOT_REQUEST: with no interstitial SDK listed the load that follows is refused.
    EXPECT_EQ(Status::Request_Load_Interstitial, RS::NOT_REQUEST);
    // The ten paused seconds are taken off. Thirty steps of 13 frames come to about 3.05 s, which
    // the tolerance has to cover.
    EXPECT_NEAR(Now() - start - 10.0, 3.0, 0.15);
    EXPECT_TRUE(
        log().Contains(LogSeverity::Warning,
                       "VORA_Manager-> can't Load interstitial: interstitialSDKs count is 0 or is NULL"));
}

TEST_F(ManagerLoadsShowsTest, ReloadAfterFailWaitsRealTimeWhetherPausedOrNot) {
    Status::interstitialSDKs = L{G};
    Status::rewardedVideoSDKs = L{G};
    const double start = Now();
    manager->ReloadAfterFail(G, VORA_Type::INTERSTITIAL, 3.0f);
    manager->ReloadAfterFail(G, VORA_Type::REWARDED_VIDEO, 3.0f);
    manager->ReloadAfterFail(G, VORA_Type::BANNER, 1.0f);
    Run(1.0);
    engine().SetPaused(true);
    // About 2.9 s of real time have passed, most of it paused, and nothing may have been answered
    // yet.
    Run(1.9);
    EXPECT_TRUE(hubHeard.empty());
    // Now past three seconds while still paused. Had the wait stood still like a countdown, no
    // load would have gone out.
    Run(0.3);
    // A load for an SDK without loader is answered as given up, which is what the hub hears.
    ASSERT_EQ(HubTexts(), (std::vector<std::string>{"i.failed", "r.failed"}));
    EXPECT_NEAR(hubHeard[0].at - start, 3.0, 0.05);
    // This path goes straight to a load for the given SDK and does not mark the interstitial
    // request, unlike Reload_Interstitial.
    EXPECT_EQ(Status::Request_Load_Interstitial, RS::NOT_REQUEST);
}

TEST_F(ManagerLoadsShowsTest, AReloadRefusesABufferThatIsNoneOrHoldsEntries) {
    struct Case {
        VORA_Type type;
        std::optional<std::vector<AdInfoPtr>> buffer;
        std::string error;
    };
    const std::string i = "VORA_Manager-> can't reload interstitial: buffer is null or not empty";
    const std::string r = "VORA_Manager-> can't reload rewarded video: buffer is null or not empty";
    // A null pointer counts as an entry: the refusal depends on how many entries the buffer has,
    // not on whether they are usable.
    const std::vector<Case> cases = {
        {VORA_Type::INTERSTITIAL, std::nullopt, i},
        {VORA_Type::INTERSTITIAL, std::vector<AdInfoPtr>{nullptr}, i},
        {VORA_Type::REWARDED_VIDEO, std::nullopt, r},
        {VORA_Type::REWARDED_VIDEO, std::vector<AdInfoPtr>{nullptr}, r},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.type)) + (c.buffer ? " with a marker" : " none"));
        log().Clear();
        const bool inter = c.type == VORA_Type::INTERSTITIAL;
        // References to the matching buffer, request and slot let the same steps run for both ad
        // types.
        auto& buffer =
            inter ? AdPriorityManager::loaded_interstitials : AdPriorityManager::loaded_rewardedVideos;
        auto& request = inter ? Status::Request_Load_Interstitial : Status::Request_Load_RewardedVideo;
        auto& slot = inter ? manager->CO_retryLoadInterstitial : manager->CO_retryLoadRewardedVideo;
        auto reload = [&](float d) {
            inter ? manager->Reload_Interstitial(d) : manager->Reload_RewardedVideo(d);
        };

        // A valid reload comes first, so there is a running countdown that the refused one could
        // wrongly stop or replace.
        buffer = std::vector<AdInfoPtr>{};
        reload(5.0f);
        // A copy of the handle, compared with the slot after the refusal to show that the same
        // routine is still in it.
        const platform::RoutineHandle running = slot;
        ASSERT_TRUE(running.IsRunning());
        // Moved away from what the first reload set, so any write by the refused call would show.
        request = RS::FINISHED;
        buffer = c.buffer;
        reload(2.0f);
        EXPECT_EQ(log().Texts(LogSeverity::Error), std::vector<std::string>{c.error});
        EXPECT_EQ(request, RS::FINISHED);
        EXPECT_TRUE(slot == running);
        EXPECT_TRUE(running.IsRunning());
        // Stopped so that this countdown cannot end during a later case and start a load there.
        manager->StopRoutine(slot);
    }
}

TEST_F(ManagerLoadsShowsTest, AReloadDelayThatIsNotAboveZeroLoadsWithinTheCall) {
    Status::interstitialSDKs = L{G};
    Status::rewardedVideoSDKs = L{G};
    for (const float delay : {0.0f, -3.0f, kNaN}) {
        SCOPED_TRACE(delay);
        hubHeard.clear();
        AdPriorityManager::loaded_interstitials = std::vector<AdInfoPtr>{};
        AdPriorityManager::loaded_rewardedVideos = std::vector<AdInfoPtr>{};
        // FINISHED is a value the calls below must replace; if either request kept it, the reset
        // before the load did not happen.
        Status::Request_Load_Interstitial = RS::FINISHED;
        Status::Request_Load_RewardedVideo = RS::FINISHED;
        manager->Reload_Interstitial(delay);
        manager->Reload_RewardedVideo(delay);
        // Put back to NOT_REQUEST and loaded again: the interstitial load marks its request.
        EXPECT_EQ(Status::Request_Load_Interstitial, RS::IN_PROGRESS);
        EXPECT_EQ(Status::Request_Load_RewardedVideo, RS::NOT_REQUEST);
        EXPECT_FALSE(manager->CO_retryLoadInterstitial.IsRunning());
        // The loader queues its answers, so although the loads start inside the calls, the
        // failures reach the hub on a later frame.
        StepFrames(2);
        EXPECT_EQ(HubTexts(), (std::vector<std::string>{"i.failed", "r.failed"}));
    }
    EXPECT_EQ(log().Count(LogSeverity::Error) + log().Count(LogSeverity::Warning), 0u);
}

TEST_F(ManagerLoadsShowsTest, LoadsRefuseWithTheirWarningsAndAskTheLoaderPerListedSdk) {
    // No SDK is listed yet and no banner SDK is set, so each of these three loads is refused with
    // its own warning.
    manager->Load_Interstital();
    manager->Load_RewardedVideo();
    manager->Load_Banner();
    Status::bannerSDK = M;
    // A banner whose request has already finished is not loaded a second time by this call;
    // starting over is the job of Reload_Banner.
    Status::Request_Load_Banner = RS::FINISHED;
    manager->Load_Banner();
    EXPECT_EQ(log().Texts(LogSeverity::Warning),
              (std::vector<std::string>{
                  "VORA_Manager-> can't Load interstitial: interstitialSDKs count is 0 or is NULL",
                  "VORA_Manager-> can't Load rewardedVideo: rewardedVideoSDKs count is 0 or is NULL",
                  "VORA_Manager-> can't Load banner: bannerSDK is NULL",
                  "VORA_Manager-> can't load banner because already loaded once!!!"}));
    EXPECT_EQ(Status::Request_Load_Interstitial, RS::NOT_REQUEST);

    log().Clear();
    // A duplicate entry is not filtered: the loader is asked once per entry, which gives two
    // interstitial failures from one load.
    Status::interstitialSDKs = L{G, G};
    Status::rewardedVideoSDKs = L{G};
    manager->Load_Interstital();
    EXPECT_EQ(Status::Request_Load_Interstitial, RS::IN_PROGRESS);
    // Refused because the first load marked the request as in progress. The rewarded load leaves
    // its request unmarked, so its repeated call goes through and accounts for the second
    // "r.failed".
    manager->Load_Interstital();
    manager->Load_RewardedVideo();
    manager->Load_RewardedVideo();
    EXPECT_EQ(Status::Request_Load_RewardedVideo, RS::NOT_REQUEST);
    EXPECT_EQ(log().Texts(LogSeverity::Warning),
              std::vector<std::string>{"VORA_Manager-> can't Load interstitial: already in progress???"});
    EXPECT_TRUE(hubHeard.empty());  // the loader only queues
    StepFrames(2);
    EXPECT_EQ(HubTexts(), (std::vector<std::string>{"i.failed", "i.failed", "r.failed", "r.failed"}));
}

TEST_F(ManagerLoadsShowsTest, ReloadBannerStartsOverOnlyWhileABannerSdkIsSet) {
    Status::bannerSDK = M;
    Status::Request_Load_Banner = RS::FINISHED;
    manager->Reload_Banner(2.0f);
    EXPECT_EQ(Status::Request_Load_Banner, RS::NOT_REQUEST);
    EXPECT_TRUE(manager->CO_retryLoadBanner.IsRunning());
    // With no banner SDK set, the reload still stops the countdown that is running but starts no
    // new one.
    Status::bannerSDK = VORA_SDKs::NONE;
    manager->Reload_Banner(2.0f);
    EXPECT_FALSE(manager->CO_retryLoadBanner.IsRunning());
    // Runs past the two seconds. A load at that point would have logged the warning about a NULL
    // banner SDK, so a silent log proves that none was tried.
    Run(3.0, 0.125);
    EXPECT_EQ(log().Count(LogSeverity::Warning), 0u);  // the stopped countdown loaded nothing

    manager->HideBanner();
    EXPECT_EQ(log().Texts(LogSeverity::Warning),
              std::vector<std::string>{"VORA_Manager-> can't hide banner beccause it is disabled!!!"});
}

TEST_F(ManagerLoadsShowsTest, InterstitialRefusalsAreWarningsWithoutEventOrMiss) {
    AdDataManager::adData = test::SampleAdData();
    struct Case {
        std::optional<L> sdks;
        RS request;
        bool showing;
        std::string warning;
    };
    // Each row breaks exactly one condition and meets the others, so the expected warning can be
    // tied to that check.
    const std::vector<Case> cases = {
        {std::nullopt, RS::FINISHED, false,
         "can't Show interstitial: interstitialSDKs count is 0 or is NULL"},
        {L{}, RS::FINISHED, false, "can't Show interstitial: interstitialSDKs count is 0 or is NULL"},
        {L{M}, RS::IN_PROGRESS, false, "can't show interstitial: request is not finished"},
        {L{M}, RS::NOT_REQUEST, false, "can't show interstitial: request is not finished"},
        {L{M}, RS::FINISHED, true, "can't show interstitial: an ad is already showing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        log().Clear();
        Status::interstitialSDKs = c.sdks;
        Status::Request_Load_Interstitial = c.request;
        manager->IsShowingAnAd = c.showing;
        manager->ShowInterstitial("win");
        // A miss would be counted and reported one pass later, so the frame is needed before its
        // absence can be checked.
        StepFrames(1);
        EXPECT_EQ(log().Texts(LogSeverity::Warning), std::vector<std::string>{"VORA_Manager-> " + c.warning});
    }
    EXPECT_TRUE(heard.empty());
    // A record is present, so a counted miss would have written the file.
    EXPECT_FALSE(std::filesystem::exists(AdDataManager::FilePath()));
    // A refused show must not overwrite the remembered placement, which is stored when a show goes
    // ahead.
    EXPECT_EQ(manager->Placement_Interstitial, std::nullopt);
}

TEST_F(ManagerLoadsShowsTest, AnInterstitialMissIsCountedSavedAndReportedOnePassLater) {
    Status::interstitialSDKs = L{M};
    Status::Request_Load_Interstitial = RS::FINISHED;
    AdPriorityManager::loaded_interstitials = std::vector<AdInfoPtr>{};

    // Each miss also runs the buffer check, which loads again and so leaves the finished state: every
    // show here starts from a finished request again.
    const auto missed = [this] {
        Status::Request_Load_Interstitial = RS::FINISHED;
        manager->ShowInterstitial("level_end");
        EXPECT_NE(Status::Request_Load_Interstitial, RS::FINISHED);
    };
    missed();  // no record: only the event
    EXPECT_TRUE(heard.empty());
    StepFrames(1);
    EXPECT_EQ(HeardTexts(), std::vector<std::string>{"interstitial not available"});
    EXPECT_FALSE(std::filesystem::exists(AdDataManager::FilePath()));

    AdDataManager::adData = test::SampleAdData();
    missed();
    missed();
    EXPECT_EQ(AdDataManager::adData->AdsMissCounter, 2);
    StepFrames(1);
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(AdDataManager::LoadData().AdsMissCounter, 4);

    // A stored counter at the limit does not wrap.
    AdDataManager::adData->AdsMissCounter = std::numeric_limits<std::int32_t>::max();
    missed();
    StepFrames(1);
    EXPECT_EQ(AdDataManager::LoadData().AdsMissCounter, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(log().Texts(LogSeverity::Warning),
              std::vector<std::string>(4,
                                       "VORA_Manager:CHECK_LOADED_STATUS-> need to load again interstitials "
                                       "(no one of them are still ready)"));
}

TEST_F(ManagerLoadsShowsTest, RewardedRefusalsAreAnsweredWithThePlacementOnePassLaterNeverDuringTheCall) {
    struct Case {
        RS request;
        bool showing;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {RS::NOT_REQUEST, false, {}},
        {RS::IN_PROGRESS, false, {}},
        {RS::FINISHED, true, {"VORA_Manager-> can't show rewarded_video: an ad is already showing"}},
        // Nothing ready: the buffer check runs at once and loads again (here over no SDK list).
        {RS::FINISHED,
         false,
         {"VORA_Manager:CHECK_LOADED_STATUS-> need to load again rewarded video (no one of them are still "
          "ready)",
          "VORA_Manager-> can't Load rewardedVideo: rewardedVideoSDKs count is 0 or is NULL"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        log().Clear();
        heard.clear();
        Status::Request_Load_RewardedVideo = c.request;
        manager->IsShowingAnAd = c.showing;
        const std::string placement = "perk_" + std::to_string(n++);
        manager->ShowRewardedVideo(placement);
        EXPECT_TRUE(heard.empty());
        StepFrames(1);
        EXPECT_EQ(HeardTexts(), std::vector<std::string>{"rewarded not available " + placement});
        EXPECT_EQ(log().Texts(LogSeverity::Warning), c.warnings);
    }
    EXPECT_TRUE(hubHeard.empty());
}

TEST_F(ManagerLoadsShowsTest, AReadyAdStartsThroughTheHubWithItsPlacementAndSdk) {
    LoadMaxAds();
    // The ads were requested from the loader directly, so the request states are set by hand to
    // get past the check that a load has finished.
    Status::Request_Load_Interstitial = RS::FINISHED;
    Status::Request_Load_RewardedVideo = RS::FINISHED;
    manager->ShowInterstitial("win");
    EXPECT_EQ(manager->Placement_Interstitial, std::optional<std::string>("win"));
    // This follows at once without a refusal: starting the interstitial has not set IsShowingAnAd
    // by the time of the second call.
    manager->ShowRewardedVideo("undo");
    // Heard without stepping a frame, so a start is reported inside the call, unlike the refusals,
    // which are queued.
    EXPECT_EQ(HubTexts(), (std::vector<std::string>{"i.started win MAX", "r.started undo MAX"}));
    StepFrames(1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(log().Count(LogSeverity::Warning) + log().Count(LogSeverity::Error), 0u);
}

TEST_F(ManagerLoadsShowsTest, CheckingTheBufferTwiceRunsOneCheckTimedFromTheSecondCall) {
    AdDataManager::adData = test::SampleAdData();
    AdDataManager::adData->BufferCheckInterval = 2.0f;
    Status::Request_Load_Interstitial = RS::FINISHED;
    AdPriorityManager::loaded_interstitials = std::vector<AdInfoPtr>{};
    const std::string warning =
        "VORA_Manager:CHECK_LOADED_STATUS-> need to load again interstitials (no one of them are still "
        "ready)";
    manager->CheckAdLoadedStatus(VORA_Type::INTERSTITIAL);
    Run(1.0);
    manager->CheckAdLoadedStatus(VORA_Type::INTERSTITIAL);
    // About 2.9 s after the first call but 1.9 s after the second. A surviving first check would
    // have warned by now, at about two seconds.
    Run(1.9);
    EXPECT_FALSE(log().Contains(warning));
    Run(1.3);
    // The warning, then the load that follows it (no interstitial SDK is listed here).
    const std::vector<std::string> expected = {
        warning, "VORA_Manager-> can't Load interstitial: interstitialSDKs count is 0 or is NULL"};
    // An exact comparison, so a second check running alongside would fail it with a repeated pair
    // of warnings.
    EXPECT_EQ(log().Texts(LogSeverity::Warning), expected);
    EXPECT_EQ(Status::Request_Load_Interstitial, RS::NOT_REQUEST);
}

TEST_F(ManagerLoadsShowsTest, ABufferCheckIntervalThatIsNotAPositiveNumberWaitsTheDefault) {
    // Zero, negative values and NaN fail a test for being above zero, but infinity passes it and
    // has to be excluded separately.
    for (const float interval : {0.0f, -5.0f, kNaN, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(interval);
        log().Clear();
        AdDataManager::adData = test::SampleAdData();
        AdDataManager::adData->BufferCheckInterval = interval;
        Status::Request_Load_RewardedVideo = RS::FINISHED;
        AdPriorityManager::loaded_rewardedVideos = std::vector<AdInfoPtr>{};
        // Called again for each interval on the same slot, so the countdown left from the previous
        // case is replaced and the last one starts afresh.
        manager->CheckAdLoadedStatus(VORA_Type::REWARDED_VIDEO);
        Run(60.0, 0.125);
        EXPECT_EQ(log().Count(LogSeverity::Warning), 0u);
        EXPECT_EQ(Status::Request_Load_RewardedVideo, RS::FINISHED);
        // Still waiting after a minute, so the bad interval neither ended at once nor cancelled
        // the check.
        EXPECT_TRUE(manager->CO_checkLoadedRewardedVideo.IsRunning());
    }
    // The default: 18,000 steps of 0.1 s, one frame of 0.125 s each here.
    Run((17880 - 480) * 0.125, 0.125);  // 480 frames ran in the last case
    EXPECT_EQ(log().Count(LogSeverity::Warning), 0u);
    // Takes the total to 18,180 frames, past the 18,000 steps.
    Run(300 * 0.125, 0.125);
    EXPECT_TRUE(log().Contains(LogSeverity::Warning, "need to load again rewarded video"));
}

TEST_F(ManagerLoadsShowsTest, WhileAnAdIsReadyTheBufferCheckOnlySchedulesTheNext) {
    LoadMaxAds();
    AdDataManager::adData = test::SampleAdData();
    AdDataManager::adData->BufferCheckInterval = 1.0f;
    Status::Request_Load_Interstitial = RS::FINISHED;
    manager->CheckAdLoadedStatus(VORA_Type::INTERSTITIAL);
    // Long enough for one check at about one second and too short for the next.
    Run(1.2);
    EXPECT_EQ(log().Count(LogSeverity::Warning), 0u);
    EXPECT_EQ(Status::Request_Load_Interstitial, RS::FINISHED);
    EXPECT_TRUE(AdPriorityManager::IsInterstitialReady());
    // The check that found an ad ready has put a new countdown in the slot.
    EXPECT_TRUE(manager->CO_checkLoadedInterstitial.IsRunning());
    // Covers the second check as well, at about two seconds, which must be just as quiet.
    Run(1.2);
    EXPECT_EQ(log().Count(LogSeverity::Warning), 0u);
}

TEST_F(ManagerLoadsShowsTest, TheBufferCheckDropsAStaleAdAndLoadsAgain) {
    AdDataManager::adData = test::SampleAdData();
    AdDataManager::adData->BufferCheckInterval = 1.0f;
    // A buffered MAX entry while MAX holds no ad.
    Status::rewardedVideoSDKs = L{G};
    Status::Request_Load_RewardedVideo = RS::FINISHED;
    AdPriorityManager::loaded_rewardedVideos = std::vector<AdInfoPtr>{std::make_shared<AdInfo_MAX>(nullptr)};
    manager->CheckAdLoadedStatus(VORA_Type::REWARDED_VIDEO);
    // The check runs at about one second, and the rest of the time lets the queued answer of the
    // new load arrive.
    Run(1.2);
    EXPECT_TRUE(log().Contains(LogSeverity::Warning,
                               "VORA_Manager:CHECK_LOADED_STATUS-> need to load again rewarded video (no one "
                               "of them are still ready)"));
    EXPECT_TRUE(AdPriorityManager::IsBufferEmpty(VORA_Type::REWARDED_VIDEO, true));
    EXPECT_EQ(Status::Request_Load_RewardedVideo, RS::NOT_REQUEST);
    EXPECT_EQ(HubTexts(), std::vector<std::string>{"r.failed"});  // the new load's answer
}

TEST_F(ManagerLoadsShowsTest, ARewardHalfASecondAfterTheCloseIsTheOnlyEventAboutFourTenthsAfterIt) {
    manager->IsShowingAnAd = true;
    manager->Placement_RewardedVideo = "hammer";
    manager->completedWatch_RV = false;
    const double closed = Now();
    // Starts the wait of about one second after which the ad counts as skipped unless a reward has
    // come in by then.
    manager->CheckIfVideoWasSkipped();
    Run(0.5);
    // Set before the wait is over; this flag is what keeps the skip event from being raised later
    // on.
    manager->completedWatch_RV = true;  // as the reward handler sets it
    const double rewarded = Now();
    manager->OnRewardCompleted("hammer");
    // Runs far beyond the end of the skip wait, so a skip raised in addition to the reward would
    // be caught.
    Run(3.0);
    ASSERT_EQ(HeardTexts(), std::vector<std::string>{"reward hammer"});
    // The reward is held for about 0.4 s after it is reported. With the half second before it that
    // makes 0.9 s, still inside the one-second wait.
    EXPECT_NEAR(heard[0].at - rewarded, 0.4, 0.05);
    EXPECT_LT(heard[0].at - closed, 1.0);
    EXPECT_FALSE(manager->IsShowingAnAd);
}

TEST_F(ManagerLoadsShowsTest, WithoutARewardTheSkipComesOneSecondAfterTheCloseAndALateRewardStillPays) {
    manager->IsShowingAnAd = true;
    manager->Placement_RewardedVideo = "trash";
    manager->completedWatch_RV = false;
    const double closed = Now();
    manager->CheckIfVideoWasSkipped();
    // Just short of the second, so neither a skip nor a reward may have been reported.
    Run(0.9);
    EXPECT_TRUE(heard.empty());
    Run(0.3);
    ASSERT_EQ(HeardTexts(), std::vector<std::string>{"skipped trash"});
    EXPECT_NEAR(heard[0].at - closed, 1.0, 0.05);
    // The skip also ends the showing state; otherwise later shows would be refused because an ad
    // is already showing.
    EXPECT_FALSE(manager->IsShowingAnAd);

    // A reward that arrives after the skip is still paid out, so a listener must be ready for both
    // events for the same placement, in this order.
    manager->completedWatch_RV = true;
    manager->OnRewardCompleted("trash");
    // Covers the reward's own delay of about 0.4 s.
    Run(0.5);
    EXPECT_EQ(HeardTexts(), (std::vector<std::string>{"skipped trash", "reward trash"}));
}

}  // namespace
}  // namespace vora
