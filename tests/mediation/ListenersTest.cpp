/*
 * Raises events on the VORA_EventsManager hub and checks what the VORA_Listeners handlers do to
 * the ad buffers, the saved record, the retry counters and the scene. Registration and handler
 * bodies both wait for the dispatcher's pass, so a test registers, steps frames, raises, steps
 * again and then looks; a look straight after the raise shows that nothing ran early. Buffers,
 * counters and status are static, so tests with several rows usually call TearDown and SetUp for
 * each row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "mediation/AdDataManager.h"
#include "mediation/AdPriorityManager.h"
#include "mediation/Status.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Listeners.h"
#include "mediation/VORA_Loader.h"
#include "platform/sdk/ads/AdScript.h"
#include "platform/storage/Files.h"
#include "tests/mediation/PackageFixture.h"

namespace vora {
namespace {

namespace script = platform::sdk::ads::script;
using platform::sdk::max::MaxSdk;
using H = VORA_EventsManager;

// Tests that loop call SetUp themselves and get this override, so every row starts with the same
// SDK setup and manager.
class ListenersTest : public test::PackageFixture {
protected:
    void SetUp() override {
        PackageFixture::SetUp();
        UseBoth();
        Manager();
    }
    // Registering only queues the subscription. Without the frame step, an event raised right
    // afterwards would find no handler. The init group is left out.
    void RegisterAll() {
        VORA_Listeners::Register_Listeners_Banner();
        VORA_Listeners::Register_Listeners_Interstitial();
        VORA_Listeners::Register_Listeners_RewardedVideo();
        StepFrames(1);
    }
    // A buffer that was never created reads as 0, the same as an empty one. Null entries count
    // towards the size, so tests that care about the content look at the front element as well.
    static std::size_t Buffered(VORA_Type type) {
        const auto& b = type == VORA_Type::INTERSTITIAL ? AdPriorityManager::loaded_interstitials
                                                        : AdPriorityManager::loaded_rewardedVideos;
        return b ? b->size() : 0;
    }
};

// The hub lists a group joins, with their sizes.
std::vector<std::size_t> GroupSizes(const std::string& group) {
    // Callers compare the result with a vector of equal numbers, so the order within a group does
    // not matter, but its length does.
    if (group == "init") {
        return {H::SdkInitializedTriggered.size(), H::VORAInitializedTriggered.size()};
    }
    if (group == "banner") {
        return {H::BannerDestroyTriggered.size(), H::BannerLoadedTriggered.size(),
                H::BannerShowTriggered.size(),    H::BannerFailedTriggered.size(),
                H::BannerHideTriggered.size(),    H::BannerPaidTriggered.size()};
    }
    // This list also belongs to the banner group. Both groups can therefore be checked in turn
    // only if each leaves it empty.
    if (group == "destroyer") {
        return {H::BannerDestroyTriggered.size()};
    }
    if (group == "interstitial") {
        return {
            H::InterstitialLoadedTriggered.size(),      H::InterstitialFailedTriggered.size(),
            H::InterstitialClosedTriggered.size(),      H::InterstitialPaidTriggered.size(),
            H::InterstitialShowedTriggered.size(),      H::InterstitialStartTriggered.size(),
            H::AddInterstitialToBufferTriggered.size(), H::InterstitialsLoadRequestCompletedTriggered.size()};
    }
    // Any other name lands here; the table below uses "rewarded".
    return {H::RewardedVideoLoadedTriggered.size(),
            H::RewardedVideoFailedTriggered.size(),
            H::RewardedVideoShowTriggered.size(),
            H::RewardedVideoRewardTriggered.size(),
            H::RewardedVideoPaidTriggered.size(),
            H::RewardedVideoClosedTriggered.size(),
            H::RewardedVideoStartedTriggered.size(),
            H::AddRewardedVideoToBufferTriggered.size(),
            H::RewardedVideosLoadRequestCompletedTriggered.size()};
}

// The groups run one after another in the same fixture, so each must remove all its subscriptions
// before the next starts from zero.
TEST_F(ListenersTest, RegisterTwiceThenUnregisterOnceLeavesNoneOfTheGroupSubscribed) {
    struct Group {
        const char* name;
        void (*reg)();
        void (*unreg)();
        // A pointer, so that each check reads the current value of the flag and not a copy from
        // when the table was built.
        bool* flag;
    };
    const Group groups[] = {
        {"init", &VORA_Listeners::Register_Listeners_Init, &VORA_Listeners::Unregister_Listeners_Init,
         &VORA_Listeners::listening_SdkInit},
        {"destroyer", &VORA_Listeners::Register_Listeners_DestroyerBanner,
         &VORA_Listeners::Unregister_Listeners_DestroyerBanner, &VORA_Listeners::listening_destroyer_banner},
        {"banner", &VORA_Listeners::Register_Listeners_Banner, &VORA_Listeners::Unregister_Listeners_Banner,
         &VORA_Listeners::listening_banner},
        {"interstitial", &VORA_Listeners::Register_Listeners_Interstitial,
         &VORA_Listeners::Unregister_Listeners_Interstitial, &VORA_Listeners::listening_interstitial},
        {"rewarded", &VORA_Listeners::Register_Listeners_RewardedVideo,
         &VORA_Listeners::Unregister_Listeners_RewardedVideo, &VORA_Listeners::listening_rewardedVideo},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(g.name);
        // Sized from the group itself, so a list added to GroupSizes needs no change here.
        const auto none = std::vector<std::size_t>(GroupSizes(g.name).size(), 0);
        g.reg();
        // Both calls are queued before a frame runs, so neither can see the flag the other will
        // set. The expected size is still 1 per list, not 2.
        g.reg();
        // A hop: nothing is subscribed before the dispatcher's pass.
        EXPECT_FALSE(*g.flag);
        EXPECT_EQ(GroupSizes(g.name), none);
        StepFrames(2);
        EXPECT_TRUE(*g.flag);
        EXPECT_EQ(GroupSizes(g.name), std::vector<std::size_t>(none.size(), 1));
        // One unregister must undo both registrations; a handler subscribed twice would leave a 1
        // behind.
        g.unreg();
        StepFrames(2);
        EXPECT_FALSE(*g.flag);
        EXPECT_EQ(GroupSizes(g.name), none);
        // An unregister without a register changes nothing.
        g.unreg();
        StepFrames(2);
        EXPECT_EQ(GroupSizes(g.name), none);
    }
}

TEST_F(ListenersTest, EveryHandlerRunsItsBodyOnTheDispatchersPassNotInTheRaise) {
    RegisterAll();
    // Each text is the exact scene entry its raise produces. The paid entries carry the network
    // name as well, which is why those texts end in a letter.
    const std::vector<std::pair<const char*, std::function<void()>>> raises = {
        {"loaded INTERSTITIAL", [] { H::TriggerInterstitialLoaded(MaxInfo("a")); }},
        {"loaded REWARDED_VIDEO", [] { H::TriggerRewardedVideoLoaded(MaxInfo("b")); }},
        {"loaded BANNER", [] { H::TriggerBannerLoaded("c"); }},
        {"closed INTERSTITIAL", [] { H::TriggerInterstitialClosed(VORA_SDKs::MAX); }},
        {"closed REWARDED_VIDEO", [] { H::TriggerRewardedVideoClose(VORA_SDKs::MAX); }},
        {"paid BANNER d", [] { H::TriggerBannerPaid(MaxInfo("d"), VORA_Type::BANNER); }},
        {"paid INTERSTITIAL e", [] { H::TriggerInterstitialPaid(MaxInfo("e"), VORA_Type::INTERSTITIAL); }},
        {"paid REWARDED_VIDEO f",
         [] { H::TriggerRewardedVideoPaid(MaxInfo("f"), VORA_Type::REWARDED_VIDEO); }},
    };
    for (const auto& [text, raise] : raises) {
        SCOPED_TRACE(text);
        scene = {};
        raise();
        // Zero right after the raise shows that the handler did not run inside it, and one after a
        // single frame shows that it ran on the very next pass, once.
        EXPECT_EQ(scene.Count(text), 0);
        StepFrames(1);
        EXPECT_EQ(scene.Count(text), 1);
    }
}

TEST_F(ListenersTest, LoadedAdIsRankedBeforeItEntersTheBufferAndClearsTheMissCounter) {
    RegisterAll();
    MakeRecord().AdsMissCounter = 4;
    bool rankedFirst = false;
    // The hub takes a plain function with an untyped target, so the probe gets its result flag
    // through the pointer instead of a capture.
    struct Probe {
        static void Check(void* target, AdInfoPtr) {
            // The ranking may not exist yet; that counts as not ranked instead of reading an empty
            // optional.
            const auto& r = AdPriorityManager::revenues_interstitial;
            *static_cast<bool*>(target) = r && std::any_of(r->begin(), r->end(), [](const auto& x) {
                                              return x.SDK() == VORA_SDKs::MAX;
                                          });
        }
    };
    // The probe runs at the moment the ad is handed to the buffer. If the ranking were updated
    // after that, it would find no MAX entry and the flag would stay false.
    H::AddInterstitialToBufferTriggered.Subscribe({&Probe::Check, &rankedFirst});
    H::TriggerInterstitialLoaded(MaxInfo("net", 0.02));
    StepFrames(2);
    EXPECT_TRUE(rankedFirst);
    EXPECT_EQ(Buffered(VORA_Type::INTERSTITIAL), 1u);
    // The counter drops from 4 to 0 in memory, and the next check loads the record again to show
    // that the reset was saved too.
    EXPECT_EQ(AdDataManager::adData->AdsMissCounter, 0);
    EXPECT_EQ(AdDataManager::LoadData().AdsMissCounter, 0);  // saved
    EXPECT_EQ(scene.texts, std::vector<std::string>{"loaded INTERSTITIAL"});
}

// A request ends once both SDKs have answered. MAX answers with an ad, and LevelPlay's failure
// puts a marker in the buffer to stand for its answer.
TEST_F(ListenersTest, MaxAdAndLevelPlayMarkerCompleteTheRequestAndTheMarkerIsDropped) {
    struct Case {
        VORA_Type type;
        // The two formats keep separate static state, so each row points at its own request status
        // and retry counter.
        VORA_RequestStatus* state;
        std::int32_t* retry;
    };
    for (const Case c : {Case{VORA_Type::INTERSTITIAL, &Status::Request_Load_Interstitial,
                              &VORA_Listeners::retryAttempt_Interstitial},
                         Case{VORA_Type::REWARDED_VIDEO, &Status::Request_Load_RewardedVideo,
                              &VORA_Listeners::retryAttempt_RewardedVideo}}) {
        SCOPED_TRACE(std::string(ToString(c.type)));
        TearDown();
        SetUp();
        const bool inter = c.type == VORA_Type::INTERSTITIAL;
        InitSdks();
        *c.retry = 2;
        // MAX really holds the ad, so it reports ready at the request's end.
        inter ? VORA_Loader::LoadInterstitial(VORA_SDKs::MAX)
              : VORA_Loader::LoadRewardedVideo(VORA_SDKs::MAX);
        Advance(1.5);
        ASSERT_EQ(Buffered(c.type), 1u);
        // One answer of two is in, so the request must still be open.
        EXPECT_NE(*c.state, VORA_RequestStatus::FINISHED);
        // This is the second answer. It completes the request, and since MAX really has an ad, the
        // retry counter goes from 2 back to 0.
        inter ? H::TriggerInterstitialFailed("load failed -> no fill", true)
              : H::TriggerRewardedVideoFailed("load failed", true);
        StepFrames(2);
        EXPECT_EQ(*c.state, VORA_RequestStatus::FINISHED);
        EXPECT_EQ(*c.retry, 0);
        const auto& buffer =
            inter ? AdPriorityManager::loaded_interstitials : AdPriorityManager::loaded_rewardedVideos;
        // One entry is left from ad and marker; the checks below make sure it is the ad.
        ASSERT_EQ(buffer->size(), 1u);
        ASSERT_NE(buffer->front(), nullptr);
        EXPECT_EQ(buffer->front()->SDK(), VORA_SDKs::MAX);
    }
}

// Counterpart of the test above: both answers arrive, but no ad is usable, so the retry counter
// grows instead of being reset.
TEST_F(ListenersTest, FailedRequestsCountUpAndDropAdsTheirSdkNoLongerHolds) {
    for (const VORA_Type type : {VORA_Type::INTERSTITIAL, VORA_Type::REWARDED_VIDEO}) {
        SCOPED_TRACE(std::string(ToString(type)));
        TearDown();
        SetUp();
        RegisterAll();
        const bool inter = type == VORA_Type::INTERSTITIAL;
        // A reference to the static counter, so the loop sees its current value after each
        // request.
        std::int32_t& retry =
            inter ? VORA_Listeners::retryAttempt_Interstitial : VORA_Listeners::retryAttempt_RewardedVideo;
        for (int request = 1; request <= 4; ++request) {
            // MAX's ad was buffered, but the SDK no longer holds it (expired); LevelPlay gave up.
            inter ? H::TriggerInterstitialLoaded(MaxInfo("stale"))
                  : H::TriggerRewardedVideoLoaded(MaxInfo("stale"));
            // Raised in the same frame as the loaded event, so both answers are queued together.
            inter ? H::TriggerInterstitialFailed("x", true) : H::TriggerRewardedVideoFailed("x", true);
            StepFrames(3);
            // The counter is not reset between requests: it reads 1, 2, 3 and 4 in turn.
            EXPECT_EQ(retry, request);
            // The reload takes only an empty buffer: the stale ad must not stay in the way.
            EXPECT_EQ(Buffered(type), 0u) << "request " << request;
        }
    }
}

TEST_F(ListenersTest, ClosingSdkAloneRefillsWhileTheBufferStillHoldsAnAd) {
    for (const VORA_Type type : {VORA_Type::INTERSTITIAL, VORA_Type::REWARDED_VIDEO}) {
        SCOPED_TRACE(std::string(ToString(type)));
        TearDown();
        SetUp();
        InitSdks();
        RegisterAll();
        const bool inter = type == VORA_Type::INTERSTITIAL;
        // LevelPlay's ad stays in the buffer, so only the SDK that closed, MAX, has a gap to fill.
        inter ? H::TriggerInterstitialLoaded(LevelPlayInfo("other"))
              : H::TriggerRewardedVideoLoaded(LevelPlayInfo("other"));
        StepFrames(2);
        // Set by hand to see which close clears it: the interstitial close does, the rewarded
        // close does not.
        Manager().IsShowingAnAd = true;
        // Drops the calls made during initialisation, so that the list below holds only the
        // reload.
        platform::sdk::EventLog::Clear();
        inter ? H::TriggerInterstitialClosed(VORA_SDKs::MAX) : H::TriggerRewardedVideoClose(VORA_SDKs::MAX);
        StepFrames(3);
        EXPECT_EQ(scene.Count(inter ? "closed INTERSTITIAL" : "closed REWARDED_VIDEO"), 1);
        // The rewarded flag belongs to the reward or skip decision.
        EXPECT_EQ(Manager().IsShowingAnAd, !inter);
        // The filter covers the load calls of both SDKs and both formats, so a reload of the wrong
        // one would appear as an extra entry.
        EXPECT_EQ(
            SdkCalls({"LoadInterstitial", "LoadRewardedAd", "InterstitialAd.LoadAd", "RewardedAd.LoadAd"}),
            std::vector<std::string>{inter ? "max.LoadInterstitial" : "max.LoadRewardedAd"});
    }
}

// With an empty buffer the reload depends on the cooldown from the record. Each value here rules
// it out, but the retry counters must still fall from 3 to 0.
TEST_F(ListenersTest, CloseWithNothingLeftResetsTheCountAndAnUnusableCooldownReloadsNothing) {
    // NaN compares false with every number, so a check such as "cooldown <= 0" alone would let it
    // through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float cooldown : {0.0f, -1.0f, nan}) {
        SCOPED_TRACE(cooldown);
        TearDown();
        SetUp();
        RegisterAll();
        MakeRecord(cooldown, cooldown);
        VORA_Listeners::retryAttempt_Interstitial = 3;
        VORA_Listeners::retryAttempt_RewardedVideo = 3;
        platform::sdk::EventLog::Clear();
        H::TriggerInterstitialClosed(VORA_SDKs::MAX);
        H::TriggerRewardedVideoClose(VORA_SDKs::LEVELPLAY);
        // Long enough for a wrongly scheduled reload to show up in the log.
        Advance(5.0);
        EXPECT_EQ(VORA_Listeners::retryAttempt_Interstitial, 0);
        EXPECT_EQ(VORA_Listeners::retryAttempt_RewardedVideo, 0);
        EXPECT_EQ(
            SdkCalls({"LoadInterstitial", "LoadRewardedAd", "InterstitialAd.LoadAd", "RewardedAd.LoadAd"}),
            std::vector<std::string>{});
    }
}

TEST_F(ListenersTest, TwoBannerLoadsGiveTwoLoadedEventsAndOneFirstLoad) {
    RegisterAll();
    MakeRecord().AdsMissCounter = 2;
    H::TriggerBannerLoaded("net");
    StepFrames(2);
    H::TriggerBannerLoaded("net");
    StepFrames(2);
    // firstBanner follows the first loaded event only; the second load adds one entry, not two.
    EXPECT_EQ(scene.texts, (std::vector<std::string>{"loaded BANNER", "firstBanner", "loaded BANNER"}));
    EXPECT_EQ(Status::Request_Load_Banner, VORA_RequestStatus::FINISHED);
    EXPECT_EQ(AdDataManager::adData->AdsMissCounter, 0);
}

// The lifetime value is a float, and the revenue has to be narrowed to float before the addition.
// Adding in double and narrowing afterwards can give a neighbouring value.
TEST_F(ListenersTest, PaidImpressionsAddLifetimeValueInSinglePrecision) {
    struct Case {
        VORA_Type type;
        std::function<void(AdInfoPtr)> raise;
        int interstitialCount, rewardedCount;
        bool ranked;
    };
    // A banner payment raises neither paying counter and leaves the ranking alone; the other two
    // formats each raise their own counter by one and set the show revenue.
    const Case cases[] = {
        {VORA_Type::BANNER, [](AdInfoPtr i) { H::TriggerBannerPaid(i, VORA_Type::BANNER); }, 0, 0, false},
        {VORA_Type::INTERSTITIAL, [](AdInfoPtr i) { H::TriggerInterstitialPaid(i, VORA_Type::INTERSTITIAL); },
         1, 0, true},
        {VORA_Type::REWARDED_VIDEO,
         [](AdInfoPtr i) { H::TriggerRewardedVideoPaid(i, VORA_Type::REWARDED_VIDEO); }, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.type)));
        TearDown();
        SetUp();
        RegisterAll();
        AdData& record = MakeRecord();
        record.PlayerLTV = 1.0f;
        record.AdsMissCounter = 5;
        // A Google-served impression is the one the ranking takes its show revenue from.
        AdPriorityManager::Register_Revenue_OnLoad(VORA_SDKs::LEVELPLAY, 0.5, VORA_Type::INTERSTITIAL,
                                                   "AdMob");
        // Both lists get one entry in advance, so the payment has something to update and the size
        // check below expects exactly 1.
        AdPriorityManager::Register_Revenue_OnLoad(VORA_SDKs::LEVELPLAY, 0.5, VORA_Type::REWARDED_VIDEO,
                                                   "AdMob");
        // 1.0f + 0.006926 rounds differently in double then float than in float alone.
        c.raise(LevelPlayInfo("AdMob", 0.006926));
        StepFrames(2);
        const float expected = 1.0f + static_cast<float>(0.006926);
        // Compared exactly: a tolerant float comparison accepts values a few steps apart and would
        // hide the rounding difference this test is about.
        EXPECT_EQ(AdDataManager::adData->PlayerLTV, expected);
        // Guards the test's own number. If both ways of adding gave the same float, the check
        // above could not tell them apart.
        EXPECT_NE(expected, static_cast<float>(static_cast<double>(1.0f) + 0.006926));
        EXPECT_EQ(AdDataManager::adData->AdsMissCounter, 0);
        EXPECT_EQ(AdDataManager::adData->PayingInterstitialCount, c.interstitialCount);
        EXPECT_EQ(AdDataManager::adData->PayingRewardedVideoCount, c.rewardedCount);
        // The whole record is compared with the stored one, so a changed field that was not saved
        // fails here.
        EXPECT_EQ(AdDataManager::LoadData(), *AdDataManager::adData);
        // The banner row reads the interstitial list, whose show revenue must still be 0.0.
        const auto& revenues = c.type == VORA_Type::REWARDED_VIDEO
                                   ? AdPriorityManager::revenues_rewardedVideos
                                   : AdPriorityManager::revenues_interstitial;
        ASSERT_TRUE(revenues.has_value() && revenues->size() == 1u);
        // Also exact: the ranking keeps the revenue as given, without the narrowing used for the
        // lifetime value.
        EXPECT_EQ(revenues->front().revenue_show, c.ranked ? 0.006926 : 0.0);
        EXPECT_EQ(scene.texts, std::vector<std::string>{"paid " + std::string(ToString(c.type)) + " AdMob"});
    }
}

// No record is created here, so the handlers must skip their bookkeeping, still raise the scene
// events in the order of the raises, and not create a record on the way.
TEST_F(ListenersTest, WithoutARecordTheSceneEventsStillCome) {
    RegisterAll();
    ASSERT_FALSE(AdDataManager::adData.has_value());
    H::TriggerInterstitialPaid(MaxInfo("n"), VORA_Type::INTERSTITIAL);
    H::TriggerBannerLoaded("n");
    H::TriggerRewardedVideoLoaded(MaxInfo("n"));
    StepFrames(3);
    EXPECT_EQ(scene.texts, (std::vector<std::string>{"paid INTERSTITIAL n", "loaded BANNER", "firstBanner",
                                                     "loaded REWARDED_VIDEO"}));
    EXPECT_FALSE(AdDataManager::adData.has_value());
}

TEST_F(ListenersTest, StartMarksTheShowBeforeTheSdkIsAsked) {
    InitSdks();
    RegisterAll();
    // Real loads, because the SDK must hold an ad when the start asks it to show one.
    VORA_Loader::LoadInterstitial(VORA_SDKs::MAX);
    VORA_Loader::LoadRewardedVideo(VORA_SDKs::MAX);
    Advance(1.5);
    std::vector<int> showsAtStart;
    // Counts the shows asked for so far at the moment of the start event, for both formats
    // together.
    Manager().UE_AdStarted.AddListener([&](VORA_Type, const std::string&) {
        showsAtStart.push_back(SdkCallCount("max.ShowInterstitial") + SdkCallCount("max.ShowRewardedAd"));
    });
    H::TriggerInterstitialStarted("win", VORA_SDKs::MAX);
    // The interstitial flag is not set in the raise; it waits for the queued handler.
    EXPECT_FALSE(Manager().IsShowingAnAd);
    StepFrames(3);
    EXPECT_EQ(SdkCallCount("max.ShowInterstitial"), 1);
    // A rewarded start sets its placement in the raise itself, before anything is queued.
    Manager().completedWatch_RV = true;
    H::TriggeredRewardedVideoStarted("undo", VORA_SDKs::MAX);
    EXPECT_EQ(Manager().Placement_RewardedVideo, std::optional<std::string>("undo"));
    // Cleared in the raise, so a reward left from an earlier video cannot count for this one.
    EXPECT_FALSE(Manager().completedWatch_RV);
    StepFrames(3);
    EXPECT_EQ(SdkCallCount("max.ShowRewardedAd"), 1);
    // The interstitial start sees 0 shows. The rewarded start sees 1, which is the earlier
    // interstitial; a 2 would mean that its own show came first.
    EXPECT_EQ(showsAtStart, (std::vector<int>{0, 1}));
    EXPECT_EQ(scene.Count("started INTERSTITIAL win showing"), 1);
    EXPECT_EQ(scene.Count("started REWARDED_VIDEO undo showing"), 1);
}

// The flag is still false straight after the raise and turns true on the next pass.
TEST_F(ListenersTest, RewardMarksTheVideoWatched) {
    RegisterAll();
    H::TriggerRewardedVideoReward();
    EXPECT_FALSE(Manager().completedWatch_RV);
    StepFrames(1);
    EXPECT_TRUE(Manager().completedWatch_RV);
}

TEST_F(ListenersTest, BannerDestroyEventReachesTheDestroyerThroughTheBannerGroup) {
    // Only the banner group is registered, so the destroy event can reach the destroyer by no
    // other route.
    VORA_Listeners::Register_Listeners_Banner();
    StepFrames(2);
    Status::bannerSDK = VORA_SDKs::MAX;
    H::TriggerBannerDestroy(VORA_SDKs::MAX);
    StepFrames(3);
    // Reset from MAX to NONE, which shows that the destroyer did run.
    EXPECT_EQ(Status::bannerSDK, VORA_SDKs::NONE);
    // The destroyer takes the banner group, and with it the destroyer group, away.
    EXPECT_FALSE(VORA_Listeners::listening_banner);
    EXPECT_FALSE(VORA_Listeners::listening_destroyer_banner);
    // The 6 is the number of hub lists GroupSizes returns for the banner group, so it must change
    // along with that list.
    EXPECT_EQ(GroupSizes("banner"), std::vector<std::size_t>(6, 0));
}

}  // namespace
}  // namespace vora
