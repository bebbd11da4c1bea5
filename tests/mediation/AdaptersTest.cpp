#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mediation/LEVELPLAY_Ad_Listeners.h"
#include "mediation/MAX_Ad_Listeners.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Loader.h"
#include "mediation/VORA_Manager.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/ads/AdScript.h"
#include "platform/storage/Settings.h"
#include "tests/mediation/MediationFixture.h"
#include "tests/support/FreeSdks.h"

namespace vora {
namespace {

namespace script = platform::sdk::ads::script;
namespace lp = platform::sdk::levelplay;
namespace max = platform::sdk::max;
using lp::LevelPlay;
using max::MaxSdk;
using max::MaxSdkCallbacks;
using platform::sdk::SdkClock;

class AdaptersTest : public test::MediationFixture {
protected:
    // The hub listens last, after lists, manager and SDKs are in place. With manager set to false
    // nothing schedules a reload after a failed load.
    void Start(VORA_SDKs sdk, bool manager = true) {
        UseOnly(sdk);
        if (manager) {
            CreateManager();
        }
        InitSdks();
        hub.Listen();
    }
    static platform::sdk::SimulatedSdk& Sim(VORA_SDKs sdk) {
        return sdk == VORA_SDKs::MAX ? MaxSdk::simulation() : LevelPlay::simulation();
    }
    // ScriptNext goes by the name of the call, and the two SDKs name the same action differently.
    // LevelPlay's names begin with the kind of ad object, MAX's do not.
    static std::string LoadCall(VORA_SDKs sdk, VORA_Type type) {
        const bool inter = type == VORA_Type::INTERSTITIAL;
        if (sdk == VORA_SDKs::MAX) {
            return inter ? "LoadInterstitial" : "LoadRewardedAd";
        }
        return inter ? "InterstitialAd.LoadAd" : "RewardedAd.LoadAd";
    }
    static void Load(VORA_SDKs sdk, VORA_Type type) {
        type == VORA_Type::INTERSTITIAL ? VORA_Loader::LoadInterstitial(sdk)
                                        : VORA_Loader::LoadRewardedVideo(sdk);
    }
    // SDK times of the SDK's load-failed callbacks of a type, heard straight from the SDK.
    void HearFailures(VORA_SDKs sdk, VORA_Type type) {
        // The time is noted inside the SDK's callback, which runs on the SDK's thread, while the
        // test reads the list from its own. Both sides therefore take the mutex.
        auto note = [this] {
            std::lock_guard lock(mutex_);
            failures_.push_back(SdkClock::Now());
        };
        if (sdk == VORA_SDKs::MAX) {
            // MAX has one callback list per type, which can be joined before any load. LevelPlay
            // reports through an ad object that does not exist yet, so for LevelPlay the function
            // is only stored, and HookLevelPlayObject connects it later.
            auto& list = type == VORA_Type::INTERSTITIAL ? MaxSdkCallbacks::Interstitial().OnAdLoadFailedEvent
                                                         : MaxSdkCallbacks::Rewarded().OnAdLoadFailedEvent;
            list.Subscribe([note](const std::string&, const max::ErrorInfo&) { note(); });
        } else {
            failureNote_ = note;
        }
    }
    // LevelPlay objects are made by the loader: hear their failures once they exist.
    void HookLevelPlayObject(VORA_Type type) {
        // The two ad objects share only a base class, so one branch is cast to give the
        // conditional a common pointer type.
        lp::LevelPlayAdObject* object =
            type == VORA_Type::INTERSTITIAL
                ? static_cast<lp::LevelPlayAdObject*>(VORA_Loader::levelplay_interstitialAd.get())
                : VORA_Loader::levelplay_rewardedAd.get();
        // This is called every frame. Without the comparison each frame would subscribe again and
        // one failure would be noted many times.
        if (object != nullptr && object != hooked_) {
            hooked_ = object;
            object->OnAdLoadFailed.Subscribe([this](const lp::LevelPlayAdError&) { failureNote_(); });
        }
    }
    // Returns a copy made under the lock, so the caller can index it without holding the mutex.
    std::vector<double> Failures() {
        std::lock_guard lock(mutex_);
        return failures_;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& e : hub.events) {
            n += e.name == name;
        }
        return n;
    }

    std::mutex mutex_;
    std::vector<double> failures_;
    std::function<void()> failureNote_;
    lp::LevelPlayAdObject* hooked_ = nullptr;
};

// Six failures mean five reloads, with waits of 1, 1, 1, 3 and 3 seconds, 9 seconds in all plus
// some frames. The sixth failure ends the series, and only then does the hub hear of it.
TEST_F(AdaptersTest, SixFailedLoadsAreRetriedAfter11133SecondsThenReportedAsGivenUp) {
    struct Case {
        VORA_SDKs sdk;
        VORA_Type type;
        const char* event;
        const char* text;
    };
    // The interstitial text carries the SDK's own message behind the prefix; the rewarded text
    // does not.
    const Case cases[] = {
        {VORA_SDKs::MAX, VORA_Type::INTERSTITIAL, "i.loadFailed", "load failed -> nothing to show"},
        {VORA_SDKs::MAX, VORA_Type::REWARDED_VIDEO, "r.loadFailed", "load failed"},
        {VORA_SDKs::LEVELPLAY, VORA_Type::INTERSTITIAL, "i.loadFailed", "load failed -> nothing to show"},
        {VORA_SDKs::LEVELPLAY, VORA_Type::REWARDED_VIDEO, "r.loadFailed", "load failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.sdk)) + " " + std::string(ToString(c.type)));
        // TearDown and SetUp do not construct the test object anew, so the recorded events and
        // failures are cleared by hand. hooked_ is cleared too, because a new ad object could get
        // the address of an old one and be taken for already hooked.
        TearDown();
        SetUp();
        hub.events.clear();
        failures_.clear();
        hooked_ = nullptr;
        Start(c.sdk);
        HearFailures(c.sdk, c.type);
        // The six answers are queued before the load, because the adapter starts the reloads by
        // itself and each takes the next script.
        for (int i = 0; i < 6; ++i) {
            Sim(c.sdk).ScriptNext(LoadCall(c.sdk, c.type), script::Fails("nothing to show", 0.0));
        }
        Load(c.sdk, c.type);
        // Frames are stepped singly so that a LevelPlay object can be hooked soon after the loader
        // makes it. One long Advance would run through the failures without giving a chance to
        // subscribe.
        for (int frame = 0; frame < 16 * 30; ++frame) {
            StepFrames(1);
            HookLevelPlayObject(c.type);
        }
        const auto f = Failures();
        ASSERT_EQ(f.size(), 6u);
        const double expected[] = {1, 1, 1, 3, 3};
        for (int i = 0; i < 5; ++i) {
            const double gap = f[static_cast<size_t>(i) + 1] - f[static_cast<size_t>(i)];
            // The wait itself, plus the frames the hops through the dispatcher take.
            EXPECT_GE(gap, expected[i]) << "reload " << i + 1;
            EXPECT_LT(gap, expected[i] + 0.2) << "reload " << i + 1;
        }
        // The five failures that led to a reload stay inside the adapter, so the hub holds a
        // single event for the whole series.
        ASSERT_EQ(Count(c.event), 1);
        EXPECT_EQ(hub.events.back().name, c.event);
        EXPECT_EQ(hub.events.back().detail, c.text);
        EXPECT_FALSE(c.type == VORA_Type::INTERSTITIAL
                         ? (c.sdk == VORA_SDKs::MAX ? MAX_Ad_Listeners::listening_interstitial
                                                    : LEVELPLAY_Ad_Listeners::listening_interstitial)
                         : (c.sdk == VORA_SDKs::MAX ? MAX_Ad_Listeners::listening_rewardedVideo
                                                    : LEVELPLAY_Ad_Listeners::listening_rewardedVideo));
        // Giving up ends the listening for the type and leaves no LevelPlay object in the loader.
        EXPECT_EQ(VORA_Loader::levelplay_interstitialAd, nullptr);
        EXPECT_EQ(VORA_Loader::levelplay_rewardedAd, nullptr);
    }
}

TEST_F(AdaptersTest, ASuccessfulLoadStartsTheRetryCountAgain) {
    Start(VORA_SDKs::MAX);
    HearFailures(VORA_SDKs::MAX, VORA_Type::INTERSTITIAL);
    // Three failures use up the three one-second waits. If the count went on after the successful
    // fourth load, the next failure would be the fourth and wait three seconds.
    for (int i = 0; i < 3; ++i) {
        MaxSdk::simulation().ScriptNext("LoadInterstitial", script::Fails("no", 0.0));
    }
    Load(VORA_SDKs::MAX, VORA_Type::INTERSTITIAL);  // fails three times, the fourth load fills
    Advance(5.0);
    ASSERT_EQ(Count("i.loaded"), 1);
    // A load adds nothing while a buffered ad is ready, so this ad has to be shown and closed
    // before the second series can begin.
    MaxSdk::ShowInterstitial(*IDs::InterstitialAdUnit_MAX);
    Advance(6.0);
    ASSERT_EQ(Count("i.closed"), 1);
    for (int i = 0; i < 2; ++i) {
        MaxSdk::simulation().ScriptNext("LoadInterstitial", script::Fails("no", 0.0));
    }
    Load(VORA_SDKs::MAX, VORA_Type::INTERSTITIAL);
    Advance(3.0);
    const auto f = Failures();
    // Three failures from the first series and two from the second. The gap between the last two
    // entries is thus the first wait after the successful load.
    ASSERT_EQ(f.size(), 5u);
    EXPECT_LT(f[4] - f[3], 1.2);  // attempt 1 again: 1 s, where a kept count would wait 3 s
}

// The count and the retry are separate: without a manager no reload is scheduled, but each failure
// still counts. Five loads made by hand stay silent, and the sixth reaches the limit and raises
// the event.
TEST_F(AdaptersTest, WithoutAManagerAFailedLoadIsCountedButNotRetried) {
    Start(VORA_SDKs::MAX, false);
    for (int i = 0; i < 6; ++i) {
        MaxSdk::simulation().ScriptNext("LoadRewardedAd", script::Fails("no", 0.0));
    }
    for (int i = 0; i < 5; ++i) {
        Load(VORA_SDKs::MAX, VORA_Type::REWARDED_VIDEO);
        // Four seconds is longer than the longest retry wait of three, so an unwanted reload would
        // appear in the SDK's log as a further LoadRewardedAd.
        Advance(4.0);
    }
    EXPECT_EQ(Count("r.loadFailed"), 0);
    int loads = 0;
    for (const auto& e : platform::sdk::EventLog::Events("max")) {
        loads += e.call == "LoadRewardedAd";
    }
    EXPECT_EQ(loads, 5);
    Load(VORA_SDKs::MAX, VORA_Type::REWARDED_VIDEO);
    Advance(1.0);
    EXPECT_EQ(Count("r.loadFailed"), 1);
}

TEST_F(AdaptersTest, HiddenThenRevenueBeforeOnePassRaiseBothInOrderAndLaterRevenueIsNotHeard) {
    Start(VORA_SDKs::MAX);
    // No load is made in this test, so the interstitial callbacks have to be joined by hand.
    MAX_Ad_Listeners::Register_Listeners_Interstitial();
    auto info = std::make_shared<const max::AdInfo>();
    auto& i = MaxSdkCallbacks::Interstitial();
    // Both callbacks are raised before the dispatcher runs. The revenue is queued while the
    // adapter still listens, and the adapter leaves the lists only when the close is handled on
    // the main thread. Leaving them within the SDK's callback would lose the revenue that follows.
    // The raise after the frame finds no listener.
    i.OnAdHiddenEvent.Raise("id", info);
    i.OnAdRevenuePaidEvent.Raise("id", info);
    StepFrames(1);
    ASSERT_EQ(hub.Names(), (std::vector<std::string>{"i.closed", "INTERSTITIAL.paid"}));
    i.OnAdRevenuePaidEvent.Raise("id", info);
    StepFrames(1);
    EXPECT_EQ(hub.events.size(), 2u);
}

// What the package listeners do at a rewarded close: the manager's skip check, whose end tells the
// LevelPlay adapter that the closed video is settled.
void StartSkipCheck(VORA_SDKs) {
    if (VORA_Manager* manager = VORA_Manager::Instance.get()) {
        manager->CheckIfVideoWasSkipped();
    }
}

TEST_F(AdaptersTest, ARewardShortlyAfterTheCloseArrivesOneAfterTheSkipCheckDoesNot) {
    struct Case {
        VORA_SDKs sdk;
        double late;
        bool heard;
    };
    const Case cases[] = {
        {VORA_SDKs::MAX, 0.5, true},
        {VORA_SDKs::MAX, 1.5, false},
        {VORA_SDKs::LEVELPLAY, 0.5, true},
        {VORA_SDKs::LEVELPLAY, 1.5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.sdk)) + " late " + std::to_string(c.late));
        TearDown();
        SetUp();
        hub.events.clear();
        Start(c.sdk);
        if (c.sdk == VORA_SDKs::LEVELPLAY) {
            using H = VORA_EventsManager;
            H::RewardedVideoClosedTriggered.Subscribe(H::onRewardedVideoClose::Static<&StartSkipCheck>());
        }
        Load(c.sdk, VORA_Type::REWARDED_VIDEO);
        Advance(1.5);
        ASSERT_EQ(Count("r.loaded"), 1);
        if (c.sdk == VORA_SDKs::MAX) {
            MaxSdk::simulation().ScriptNext("ShowRewardedAd", script::RewardLate(c.late));
            MaxSdk::ShowRewardedAd(*IDs::RewardedVideoAdUnit_MAX);
        } else {
            LevelPlay::simulation().ScriptNext("RewardedAd.ShowAd", script::RewardLate(c.late));
            VORA_Loader::levelplay_rewardedAd->ShowAd();
        }
        Advance(12.5);
        ASSERT_EQ(Count("r.closed"), 1);
        if (c.sdk == VORA_SDKs::LEVELPLAY) {
            EXPECT_EQ(VORA_Loader::levelplay_rewardedAd, nullptr);  // cleared at the close
        }
        Advance(2.0);
        EXPECT_EQ(Count("r.reward"), c.heard ? 1 : 0);
    }
}

TEST_F(AdaptersTest, ALevelPlayCloseClearsTheObjectAndTheNextLoadBuildsANewOne) {
    Start(VORA_SDKs::LEVELPLAY);
    Load(VORA_SDKs::LEVELPLAY, VORA_Type::INTERSTITIAL);
    Advance(1.5);
    ASSERT_EQ(Count("i.loaded"), 1);
    // This copy shares ownership and keeps the old object alive after the loader drops it, so
    // destroyed() and GetAdId() can still be asked below.
    const auto first = VORA_Loader::levelplay_interstitialAd;
    first->ShowAd();
    Advance(5.5);
    ASSERT_EQ(Count("i.closed"), 1);
    EXPECT_EQ(VORA_Loader::levelplay_interstitialAd, nullptr);
    EXPECT_TRUE(first->destroyed());
    Load(VORA_SDKs::LEVELPLAY, VORA_Type::INTERSTITIAL);
    Advance(1.5);
    ASSERT_NE(VORA_Loader::levelplay_interstitialAd, nullptr);
    // Different ids show that the second load made a new object and did not reuse the shown one.
    EXPECT_NE(VORA_Loader::levelplay_interstitialAd->GetAdId(), first->GetAdId());
    EXPECT_EQ(Count("i.loaded"), 2);
}

TEST_F(AdaptersTest, ImpressionsAreRoutedByTheirAdUnitText) {
    Start(VORA_SDKs::LEVELPLAY);
    LEVELPLAY_Ad_Listeners::Register_Listener_Impression();
    LEVELPLAY_Ad_Listeners::Register_Listener_Impression();  // joined once
    struct Case {
        std::optional<std::string> adUnit;
        const char* event;
    };
    // Case does not matter, and banner is looked for before interstitial, so "banner_interstitial"
    // goes to BANNER. Text that matches neither falls to rewarded video, and so does a record
    // without an ad unit, which is also logged.
    const Case cases[] = {
        {"Banner", "BANNER.paid"},
        {"interstitial", "INTERSTITIAL.paid"},
        {"rewarded_video", "REWARDED_VIDEO.paid"},
        {"banner_interstitial", "BANNER.paid"},
        {"something else", "REWARDED_VIDEO.paid"},
        {std::nullopt, "REWARDED_VIDEO.paid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.adUnit.value_or("none"));
        hub.events.clear();
        auto record = std::make_shared<lp::ImpressionData>();
        record->adUnit = c.adUnit;
        LevelPlay::OnImpressionDataReady().Raise(record);
        StepFrames(1);
        // The exact list also proves that the second registration had no effect: a doubled handler
        // would raise the event twice.
        ASSERT_EQ(hub.Names(), std::vector<std::string>{c.event});
    }
    EXPECT_TRUE(log().Contains("LEVELPLAY_Ad_Listeners-> impression without ad unit"));
}

TEST_F(AdaptersTest, LevelPlayBannerHandlersComeAndGoWhileTheObjectStays) {
    Start(VORA_SDKs::LEVELPLAY);
    Status::bannerSDK = VORA_SDKs::LEVELPLAY;
    // The banner object is placed in the loader by hand and must be there before the registration,
    // because LevelPlay's callbacks belong to the object.
    VORA_Loader::levelplay_bannerAd =
        std::make_shared<lp::LevelPlayBannerAd>(*IDs::BannerAdUnit_LEVELPLAY, lp::LevelPlayAdSize::BANNER,
                                                lp::LevelPlayBannerPosition::BottomCenter, "", true, false);
    LEVELPLAY_Ad_Listeners::Register_Listeners_Banner();
    EXPECT_TRUE(LEVELPLAY_Ad_Listeners::listening_banner);
    VORA_Loader::levelplay_bannerAd->LoadAd();
    Advance(1.5);
    ASSERT_EQ(hub.Names(), std::vector<std::string>{"b.loaded"});
    EXPECT_NE(hub.events[0].detail, "");

    LEVELPLAY_Ad_Listeners::Unregister_Listeners_Banner();
    EXPECT_FALSE(LEVELPLAY_Ad_Listeners::listening_banner);
    // Unregistering takes away the handlers only. Unlike an interstitial or rewarded object, which
    // is dropped at its close, the banner lives on and can load again.
    ASSERT_NE(VORA_Loader::levelplay_bannerAd, nullptr);
    EXPECT_FALSE(VORA_Loader::levelplay_bannerAd->destroyed());
    LevelPlay::simulation().ScriptNext("BannerAd.LoadAd", script::Fails("no banner", 0.0));
    VORA_Loader::levelplay_bannerAd->LoadAd();
    Advance(1.5);
    EXPECT_EQ(hub.events.size(), 1u);  // the failure reached nobody
}

TEST_F(AdaptersTest, EveryLoadIsAnsweredAlsoForAnSdkWithoutLoaderOrAReadyAdOutsideTheBuffer) {
    // GOOGLE is in the lists per type but not among the SDKs in use, so the loader has nothing to
    // start for it. It still has to raise a failure: the buffer is full only after one answer per
    // listed SDK, and a silent SDK would keep it from filling.
    Status::VORA_SDKs = {{VORA_SDKs::MAX}};
    Status::interstitialSDKs = {{VORA_SDKs::GOOGLE, VORA_SDKs::MAX}};
    Status::rewardedVideoSDKs = {{VORA_SDKs::GOOGLE, VORA_SDKs::MAX}};
    CreateManager();
    InitSdks();
    // With buffering off, a loaded ad stays out of the buffer. That produces the state needed
    // below: ready in MAX, but not buffered.
    hub.Listen(/*buffer=*/false);
    VORA_Loader::LoadInterstitial(VORA_SDKs::GOOGLE);
    VORA_Loader::LoadRewardedVideo(VORA_SDKs::GOOGLE);
    StepFrames(2);
    ASSERT_EQ(hub.Names(), (std::vector<std::string>{"i.loadFailed", "r.loadFailed"}));

    VORA_Loader::LoadInterstitial(VORA_SDKs::MAX);
    Advance(1.0);
    ASSERT_EQ(hub.Names().back(), "i.loaded");
    // Ready in MAX, but the buffer holds nothing of it: the repeated load is answered, not ignored.
    VORA_Loader::LoadInterstitial(VORA_SDKs::MAX);
    StepFrames(2);
    EXPECT_EQ(hub.Names().back(), "i.loadFailed");
    // Once buffered, a repeated load adds nothing.
    AdPriorityManager::Add(VORA_Type::INTERSTITIAL, std::make_shared<AdInfo_MAX>(nullptr));
    const auto before = hub.events.size();
    VORA_Loader::LoadInterstitial(VORA_SDKs::MAX);
    StepFrames(2);
    EXPECT_EQ(hub.events.size(), before);
}

TEST_F(AdaptersTest, AnswersComeAtTheirDueTimeOnTheSdkThreadAndReachTheHubOnTheMainThread) {
    Start(VORA_SDKs::MAX);
    // Set in the SDK's own callback, ahead of the dispatcher, while the hub notes its thread after
    // the hop. The two values show both ends of the path.
    std::thread::id callbackThread;
    MaxSdkCallbacks::Interstitial().OnAdLoadedEvent.Subscribe(
        [&](const std::string&, max::AdInfoPtr) { callbackThread = std::this_thread::get_id(); });
    const double start = Now();
    Load(VORA_SDKs::MAX, VORA_Type::INTERSTITIAL);
    // The steps bracket the due time: nothing has come at 0.75 seconds, the event is there by
    // 0.95, and its time stamp is not before 0.8.
    Advance(0.75);
    EXPECT_TRUE(hub.events.empty());
    Advance(0.2);
    ASSERT_EQ(hub.Names(), std::vector<std::string>{"i.loaded"});
    EXPECT_GE(hub.events[0].at - start, 0.8);
    EXPECT_EQ(callbackThread, MaxSdk::simulation().workerThreadId());
    EXPECT_EQ(hub.events[0].thread, std::this_thread::get_id());
}

// A whole cycle of both SDKs and types: loaded, buffered, ranked, shown, closed.
std::vector<std::string> PlayCycle(test::MediationFixture& f, const std::function<void(double)>& advance) {
    (void)f;
    // The reward comes 0.4 seconds after the close, so the compared runs include a late reward
    // too.
    LevelPlay::simulation().ScriptNext("RewardedAd.ShowAd", script::RewardLate(0.4));
    for (const VORA_SDKs sdk : {VORA_SDKs::MAX, VORA_SDKs::LEVELPLAY}) {
        VORA_Loader::LoadInterstitial(sdk);
        VORA_Loader::LoadRewardedVideo(sdk);
    }
    advance(2.0);
    // Two rounds show both SDKs of each type. The chosen entry leaves the buffer before its show,
    // so the second round ranks only the other SDK.
    for (int round = 0; round < 2; ++round) {
        const VORA_SDKs i = AdPriorityManager::GetInterstitalSDKToShow();
        AdPriorityManager::Remove(VORA_Type::INTERSTITIAL, i);
        i == VORA_SDKs::MAX ? MaxSdk::ShowInterstitial(*IDs::InterstitialAdUnit_MAX)
                            : VORA_Loader::levelplay_interstitialAd->ShowAd();
        advance(6.0);
        const VORA_SDKs r = AdPriorityManager::GetRewardedVideoSDKToShow();
        AdPriorityManager::Remove(VORA_Type::REWARDED_VIDEO, r);
        r == VORA_SDKs::MAX ? MaxSdk::ShowRewardedAd(*IDs::RewardedVideoAdUnit_MAX)
                            : VORA_Loader::levelplay_rewardedAd->ShowAd();
        // Fourteen seconds cover the rewarded show, its close and the late reward before the next
        // round begins.
        advance(14.0);
    }
    std::vector<std::string> lines;
    for (const auto& e : platform::sdk::EventLog::Events()) {
        // An entry becomes one line of SDK, call, arguments and error, so two runs can be compared
        // as plain strings.
        lines.push_back(e.sdk + " " + e.call + " " + e.args.dump() + " " + e.error);
    }
    return lines;
}

TEST_F(AdaptersTest, TheSameSeedAndScriptGiveTheSameEventLog) {
    std::vector<std::string> runs[2];
    std::vector<std::string> hubRuns[2];
    for (auto& run : runs) {
        // run refers to an element of the array, so the difference of the addresses is its index.
        const auto index = static_cast<size_t>(&run - runs);
        // The first run uses the fixture as the test framework set it up. The second needs a fresh
        // one, so that both start from the same state.
        if (index > 0) {
            TearDown();
            SetUp();
        }
        UseBoth();
        CreateManager();
        InitSdks();
        hub.events.clear();
        hub.Listen();
        run = PlayCycle(*this, [this](double s) { Advance(s); });
        hubRuns[index] = hub.Names();
    }
    // The minimum size keeps two nearly empty logs from passing as equal.
    EXPECT_GT(runs[0].size(), 20u);
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(hubRuns[0], hubRuns[1]);
    // Two closes per type, one for each SDK.
    EXPECT_EQ(std::count(hubRuns[0].begin(), hubRuns[0].end(), "i.closed"), 2);
    EXPECT_EQ(std::count(hubRuns[0].begin(), hubRuns[0].end(), "r.closed"), 2);
}

// Free mode: the SDKs answer on their own threads at once while the main thread keeps joining and
// leaving their callback lists and pumping the dispatcher.
TEST_F(AdaptersTest, ConcurrentFreeModeCallbacksWhileTheMainThreadRegistersAndUnregisters) {
    platform::sdk::SdkHarness::Stop();
    platform::test::FreeSdks free;
    free.Start({{"sdk.max", platform::test::FreeSdks::InstantAdAnswers()},
                {"sdk.levelplay", platform::test::FreeSdks::InstantAdAnswers()}},
               11);
    UseBoth();
    CreateManager();
    MaxSdk::InitializeSdk();
    LevelPlay::Init(*IDs::appID_LEVELPLAY);
    (void)platform::test::FreeSdks::WaitFor(
        [] { return MaxSdk::IsInitialized() && LevelPlay::IsInitialized(); });
    hub.Listen(/*buffer=*/false);
    for (int round = 0; round < 300; ++round) {
        VORA_Loader::LoadInterstitial(VORA_SDKs::MAX);
        VORA_Loader::LoadInterstitial(VORA_SDKs::LEVELPLAY);
        VORA_Loader::LoadRewardedVideo(VORA_SDKs::MAX);
        VORA_Loader::LoadRewardedVideo(VORA_SDKs::LEVELPLAY);
        StepFrames(1);
        MAX_Ad_Listeners::Unregister_Listeners_Interstitial();
        LEVELPLAY_Ad_Listeners::Unregister_Listeners_Interstitial();
        MAX_Ad_Listeners::Unregister_Listeners_RewardedVideo();
        LEVELPLAY_Ad_Listeners::Unregister_Listeners_RewardedVideo();
        if (MaxSdk::IsInterstitialReady(*IDs::InterstitialAdUnit_MAX)) {
            MaxSdk::ShowInterstitial(*IDs::InterstitialAdUnit_MAX);
        }
        StepFrames(1);
    }
    platform::sdk::SdkHarness::Stop();
    StepFrames(2);
    for (const auto& e : hub.events) {
        EXPECT_EQ(e.thread, std::this_thread::get_id()) << e.name;
    }
    EXPECT_GT(hub.events.size(), 0u);
    free.Stop();
}

}  // namespace
}  // namespace vora
