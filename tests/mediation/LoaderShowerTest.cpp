#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mediation/AdPriorityManager.h"
#include "mediation/IDs.h"
#include "mediation/LEVELPLAY_Ad_Listeners.h"
#include "mediation/MAX_Ad_Listeners.h"
#include "mediation/Status.h"
#include "mediation/VORA_AdDestroyer.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Listeners.h"
#include "mediation/VORA_Loader.h"
#include "mediation/VORA_Shower.h"
#include "platform/sdk/ads/AdScript.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/storage/Application.h"
#include "tests/mediation/PackageFixture.h"

namespace vora {
namespace {

namespace script = platform::sdk::ads::script;
namespace lp = platform::sdk::levelplay;
using platform::sdk::EventLog;
using platform::sdk::OnScreenAds;
using H = VORA_EventsManager;

// Holds the common starting point. InitSdks is left to the tests, because several of them depend
// on an SDK that is not initialised and so answers a load with a failure.
class LoaderShowerTest : public test::PackageFixture {
protected:
    void SetUp() override {
        PackageFixture::SetUp();
        UseBoth();
        Manager();
    }
    // The args of the SDK's last recorded call of that name, as JSON text.
    static std::string LastArgs(const std::string& sdk, const std::string& call) {
        // Each match overwrites the one before, so the latest call wins. With no matching call the
        // result is an empty string, and a find() for some expected text in it then fails the
        // check.
        std::string out;
        for (const auto& e : EventLog::Events(sdk)) {
            if (e.call == call) {
                out = e.args.dump();
            }
        }
        return out;
    }
    static std::size_t BannersOnScreen() { return OnScreenAds::Banners().size(); }
};

TEST_F(LoaderShowerTest, BannerPositionWords) {
    struct Case {
        const char* word;
        const char* position;  // empty: refused
    };
    const Case cases[] = {{"Down", "BottomCenter"},
                          {"bottom", "BottomCenter"},
                          {"UP", "TopCenter"},
                          {"top", "TopCenter"},
                          {"left", ""},
                          {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        TearDown();
        SetUp();
        // An SDK that is not initialised fails the load at once, and a failed banner is loaded again
        // later, which would end the request this looks at.
        InitSdks();
        Status::bannerSDK = VORA_SDKs::MAX;
        VORA_Loader::LoadBanner(c.word);
        StepFrames(2);
        if (*c.position == '\0') {
            EXPECT_EQ(Errors(),
                      std::vector<std::string>{std::string("VORA_Loader-> Wrong position parameter [") +
                                               c.word + "] -> valid positions are: bottom,down,up,top"});
            EXPECT_EQ(SdkCallCount("max.CreateBanner"), 0);
            EXPECT_EQ(Status::Request_Load_Banner, VORA_RequestStatus::NOT_REQUEST);
            EXPECT_FALSE(VORA_Listeners::listening_banner);
            continue;
        }
        EXPECT_EQ(SdkCalls({"CreateBanner", "SetBannerBackgroundColor"}),
                  (std::vector<std::string>{"max.CreateBanner", "max.SetBannerBackgroundColor"}));
        EXPECT_NE(LastArgs("max", "CreateBanner").find(std::string("\"position\":\"") + c.position + "\""),
                  std::string::npos);
        EXPECT_NE(LastArgs("max", "SetBannerBackgroundColor").find("[0.5,0.5,0.5,1.0]"), std::string::npos);
        EXPECT_EQ(Status::Request_Load_Banner, VORA_RequestStatus::IN_PROGRESS);
        EXPECT_TRUE(VORA_Listeners::listening_banner);
        EXPECT_TRUE(MAX_Ad_Listeners::listening_banner);
    }
}

// The three loads meet the request in different states. The second comes straight after the first,
// while it is still in progress, and the third comes after two simulated seconds, when the load
// has been answered. Both are ignored, so one CreateBanner is recorded.
TEST_F(LoaderShowerTest, MaxBannerLoadsOnceAndItsLoadFinishesTheRequest) {
    InitSdks();
    Status::bannerSDK = VORA_SDKs::MAX;
    VORA_Loader::LoadBanner("bottom");
    VORA_Loader::LoadBanner("bottom");
    Advance(2.0);
    VORA_Loader::LoadBanner("bottom");
    Advance(1.0);
    EXPECT_EQ(SdkCallCount("max.CreateBanner"), 1);
    EXPECT_EQ(Status::Request_Load_Banner, VORA_RequestStatus::FINISHED);
    // Exact equality shows that the load was announced once, so the repeated loads did not
    // register a listener a second time.
    EXPECT_EQ(scene.texts, (std::vector<std::string>{"loaded BANNER", "firstBanner"}));
}

TEST_F(LoaderShowerTest, LevelPlayBannerLoadIsHeardAndFinishesTheRequest) {
    InitSdks();
    Status::bannerSDK = VORA_SDKs::LEVELPLAY;
    VORA_Loader::LoadBanner("top");
    Advance(2.0);
    // The raw string pins the whole run of arguments in the order they are recorded, so a changed
    // default such as displayOnLoad fails here even though the banner would still load.
    EXPECT_NE(LastArgs("levelplay", "BannerAd.Create")
                  .find(R"("size":"BANNER","position":"TopCenter","placementName":"","displayOnLoad":true,)"
                        R"("respectSafeArea":false)"),
              std::string::npos);
    EXPECT_TRUE(LEVELPLAY_Ad_Listeners::listening_banner);
    EXPECT_EQ(Status::Request_Load_Banner, VORA_RequestStatus::FINISHED);
    EXPECT_EQ(scene.texts, (std::vector<std::string>{"loaded BANNER", "firstBanner"}));
    EXPECT_EQ(BannersOnScreen(), 1u);
}

// This differs from MAX, where a second load during a pending request is ignored. Here the pending
// object is destroyed and a new one is created and loaded, which gives two Create and two LoadAd
// calls for two loads.
TEST_F(LoaderShowerTest, UnreportedLevelPlayBannerIsReplacedByTheNextLoad) {
    // LevelPlay is not initialised: the loads fail, so none is reported loaded.
    Status::bannerSDK = VORA_SDKs::LEVELPLAY;
    VORA_Loader::LoadBanner("bottom");
    StepFrames(2);
    // This copy of the shared pointer keeps the first banner alive after the loader replaces its
    // own, so destroyed() can still be asked and the two addresses cannot coincide.
    const auto first = VORA_Loader::levelplay_bannerAd;
    ASSERT_NE(first, nullptr);
    VORA_Loader::LoadBanner("bottom");
    StepFrames(2);
    EXPECT_TRUE(first->destroyed());
    ASSERT_NE(VORA_Loader::levelplay_bannerAd, nullptr);
    EXPECT_NE(VORA_Loader::levelplay_bannerAd, first);
    EXPECT_EQ(SdkCallCount("levelplay.BannerAd.Create"), 2);
    EXPECT_EQ(SdkCallCount("levelplay.BannerAd.LoadAd"), 2);
}

TEST_F(LoaderShowerTest, LevelPlayBannerInTheEditorIsReportedLoadedFromTheEditorNetwork) {
    platform::Application::SetIsEditor(true);
    Status::bannerSDK = VORA_SDKs::LEVELPLAY;
    std::vector<std::string> networks;
    // The event takes a plain function together with a target pointer, so the vector travels as
    // void* and is cast back to the type it was passed as.
    struct Probe {
        static void Note(void* t, const std::string& n) {
            static_cast<std::vector<std::string>*>(t)->push_back(n);
        }
    };
    H::BannerLoadedTriggered.Subscribe({&Probe::Note, &networks});
    VORA_Loader::LoadBanner("bottom");
    StepFrames(3);
    // The editor flag is set through a static call, so it is put back as soon as the load has been
    // answered.
    platform::Application::SetIsEditor(false);
    EXPECT_EQ(networks, std::vector<std::string>{"editor_network"});
    // The first banner load in the process reaches the listeners the load itself registered.
    EXPECT_EQ(scene.texts, (std::vector<std::string>{"loaded BANNER", "firstBanner"}));
    // In the editor the load is answered by the mediation itself, so the record of SDK calls must
    // stay empty although the listeners heard a loaded banner.
    EXPECT_EQ(SdkCalls(), std::vector<std::string>{});
}

TEST_F(LoaderShowerTest, LevelPlayBannerWithoutAdUnitIsRefused) {
    // An id made of blanks counts as missing, just like an empty one. In both cases the refusal
    // comes before the banner object is made, so the loader's pointer stays null.
    for (const char* id : {"", "   "}) {
        SCOPED_TRACE(std::string("[") + id + "]");
        TearDown();
        SetUp();
        IDs::BannerAdUnit_LEVELPLAY = id;
        Status::bannerSDK = VORA_SDKs::LEVELPLAY;
        VORA_Loader::LoadBanner("bottom");
        StepFrames(2);
        EXPECT_EQ(Errors(),
                  std::vector<std::string>{"VORA_Loader-> ad unit banner is null or empty [levelplay]"});
        EXPECT_EQ(VORA_Loader::levelplay_bannerAd, nullptr);
    }
}

TEST_F(LoaderShowerTest, FullScreenLoadsRegisterThePackageListenersFirst) {
    struct Case {
        const char* name;
        std::function<void()> load;
        // A pointer rather than a value, because the table is built before the loads run. The flag
        // is read through it afterwards and so shows what the load did.
        bool* flag;
    };
    const Case cases[] = {
        {"interstitial max", [] { VORA_Loader::LoadInterstitial(VORA_SDKs::MAX); },
         &VORA_Listeners::listening_interstitial},
        {"interstitial levelplay", [] { VORA_Loader::LoadInterstitial(VORA_SDKs::LEVELPLAY); },
         &VORA_Listeners::listening_interstitial},
        {"rewarded max", [] { VORA_Loader::LoadRewardedVideo(VORA_SDKs::MAX); },
         &VORA_Listeners::listening_rewardedVideo},
        {"rewarded google", [] { VORA_Loader::LoadRewardedVideo(VORA_SDKs::GOOGLE); },
         &VORA_Listeners::listening_rewardedVideo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The SDK answers at once (not initialised): the answer must find the listeners in place.
        c.load();
        StepFrames(3);
        EXPECT_TRUE(*c.flag);
    }
    // In the editor interstitials load nothing, so nothing registers either.
    TearDown();
    SetUp();
    platform::Application::SetIsEditor(true);
    VORA_Loader::LoadInterstitial(VORA_SDKs::MAX);
    StepFrames(2);
    platform::Application::SetIsEditor(false);
    // The same flag is true after the MAX row of the table above, so this shows that the editor
    // check comes before the registration.
    EXPECT_FALSE(VORA_Listeners::listening_interstitial);
    EXPECT_EQ(SdkCalls(), std::vector<std::string>{});
}

// The argument of ShowBanner means hide: true asks for HideBanner, false for ShowBanner. A banner
// whose request is not FINISHED is left alone without a warning, and so is one for GOOGLE, while
// NONE is reported as disabled.
TEST_F(LoaderShowerTest, BannerShowAndHide) {
    struct Case {
        const char* name;
        VORA_SDKs sdk;
        bool loaded;
        bool hide;
        std::vector<std::string> calls;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"max show", VORA_SDKs::MAX, true, false, {"max.ShowBanner"}, {}},
        {"max hide", VORA_SDKs::MAX, true, true, {"max.HideBanner"}, {}},
        {"max not loaded", VORA_SDKs::MAX, false, false, {}, {}},
        {"levelplay hide", VORA_SDKs::LEVELPLAY, true, true, {"levelplay.BannerAd.HideAd"}, {}},
        {"levelplay show", VORA_SDKs::LEVELPLAY, true, false, {"levelplay.BannerAd.ShowAd"}, {}},
        {"levelplay not loaded", VORA_SDKs::LEVELPLAY, false, true, {}, {}},
        {"none", VORA_SDKs::NONE, true, false, {}, {"VORA_Loader-> can't show banner -> disabled"}},
        {"google", VORA_SDKs::GOOGLE, true, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        InitSdks();
        Status::bannerSDK = c.sdk;
        // Only these two SDKs get a real banner here. It must exist even for the "not loaded"
        // rows, so that the missing call can be put down to the request state and not to a missing
        // banner.
        if (c.sdk == VORA_SDKs::MAX || c.sdk == VORA_SDKs::LEVELPLAY) {
            VORA_Loader::LoadBanner("bottom");
            Advance(2.0);
            ASSERT_EQ(Status::Request_Load_Banner, VORA_RequestStatus::FINISHED);
        }
        // Forces the state after the real load has finished. In "max not loaded" the SDK holds a
        // banner but the state says IN_PROGRESS, and the shower must go by the state.
        Status::Request_Load_Banner =
            c.loaded ? VORA_RequestStatus::FINISHED : VORA_RequestStatus::IN_PROGRESS;
        // Drops what the load recorded and logged, so the lists below hold the effects of
        // ShowBanner alone.
        EventLog::Clear();
        log().Clear();
        VORA_Shower::ShowBanner(c.hide);
        StepFrames(2);
        EXPECT_EQ(SdkCalls({"ShowBanner", "HideBanner", "BannerAd.ShowAd", "BannerAd.HideAd"}), c.calls);
        EXPECT_EQ(Warnings(), c.warnings);
    }
}

TEST_F(LoaderShowerTest, BannerCallFailuresAreCaughtWithTheirFullDescription) {
    // A banner that the SDK does not have (destroyed behind the mediation's back).
    InitSdks();
    Status::bannerSDK = VORA_SDKs::MAX;
    Status::Request_Load_Banner = VORA_RequestStatus::FINISHED;
    // The state claims a finished load, but no LoadBanner was made, so the shower gets past its
    // own check and the SDK call is what fails. The exception must end as a warning and not leave
    // the shower.
    VORA_Shower::ShowBanner(false);
    StepFrames(2);
    // ASSERT, not EXPECT, because the next line indexes the first warning and must not run on an
    // empty list.
    ASSERT_EQ(Warnings().size(), 1u);
    // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
    // with". The text after the prefix is the exception's own message and is left open.
    EXPECT_EQ(Warnings()[0].rfind("VORA_Shower:maxSdk-> CATCHED:Exception -> std::runtime_error: ", 0), 0u)
        << Warnings()[0];

    log().Clear();
    Status::bannerSDK = VORA_SDKs::LEVELPLAY;
    // Placed in the loader by hand and then destroyed, so the pointer is not null but a call on
    // the object throws. The request state is still FINISHED from the MAX half of the test.
    VORA_Loader::levelplay_bannerAd = std::make_shared<lp::LevelPlayBannerAd>(
        "b", lp::LevelPlayAdSize::BANNER, lp::LevelPlayBannerPosition::BottomCenter, "", true, false);
    VORA_Loader::levelplay_bannerAd->DestroyAd();
    VORA_Shower::ShowBanner(true);
    StepFrames(2);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_EQ(Warnings()[0].rfind("VORA_Shower:levelPlay-> CATCHED:Exception -> std::runtime_error: ", 0), 0u)
        << Warnings()[0];
}

// The mediation's own side is cleaned up in both rows: the SDK choice goes to NONE and the
// listener flags go down. Only the DestroyBanner call depends on the request being FINISHED.
TEST_F(LoaderShowerTest, DestroyMaxBannerCallsTheSdkOnlyForAReportedLoad) {
    for (const bool reported : {false, true}) {
        SCOPED_TRACE(reported);
        TearDown();
        SetUp();
        InitSdks();
        Status::bannerSDK = VORA_SDKs::MAX;
        VORA_Loader::LoadBanner("bottom");
        if (reported) {
            Advance(2.0);
            ASSERT_EQ(Status::Request_Load_Banner, VORA_RequestStatus::FINISHED);
        } else {
            // Two frames are enough for the load to be issued but not answered, which leaves the
            // request IN_PROGRESS as the last check of this row expects.
            StepFrames(2);
        }
        VORA_AdDestroyer::Destroy_Banner(VORA_SDKs::MAX);
        StepFrames(3);
        EXPECT_EQ(Status::bannerSDK, VORA_SDKs::NONE);
        EXPECT_FALSE(MAX_Ad_Listeners::listening_banner);
        EXPECT_FALSE(VORA_Listeners::listening_banner);
        EXPECT_FALSE(VORA_Listeners::listening_destroyer_banner);
        EXPECT_EQ(SdkCallCount("max.DestroyBanner"), reported ? 1 : 0);
        // The request state is not the destroyer's.
        EXPECT_EQ(Status::Request_Load_Banner,
                  reported ? VORA_RequestStatus::FINISHED : VORA_RequestStatus::IN_PROGRESS);
    }
}

TEST_F(LoaderShowerTest, DestroyLevelPlayBannerRemovesTheObjectWhateverTheRequestState) {
    // A LevelPlay banner shows itself once loaded, before (or without) its load being reported.
    for (const bool reported : {false, true}) {
        SCOPED_TRACE(reported);
        TearDown();
        SetUp();
        InitSdks();
        Status::bannerSDK = VORA_SDKs::LEVELPLAY;
        VORA_Loader::LoadBanner("bottom");
        Advance(2.0);
        ASSERT_EQ(BannersOnScreen(), 1u);
        // Simulates the unreported case by changing the state alone. The banner is still on
        // screen, so a destroyer that relied on the state, as it does for MAX, would leave it
        // there.
        if (!reported) {
            Status::Request_Load_Banner = VORA_RequestStatus::NOT_REQUEST;
        }
        VORA_AdDestroyer::Destroy_Banner(VORA_SDKs::LEVELPLAY);
        StepFrames(3);
        EXPECT_EQ(Status::bannerSDK, VORA_SDKs::NONE);
        EXPECT_EQ(VORA_Loader::levelplay_bannerAd, nullptr);
        EXPECT_EQ(SdkCallCount("levelplay.BannerAd.DestroyAd"), 1);
        EXPECT_EQ(BannersOnScreen(), 0u);
        EXPECT_FALSE(LEVELPLAY_Ad_Listeners::listening_banner);
        EXPECT_FALSE(VORA_Listeners::listening_banner);
    }
}

// Each row loads an ad, waits until the buffer of its type holds it, shows it, and checks that the
// entry has gone and that the matching SDK was asked once.
TEST_F(LoaderShowerTest, ShowTakesTheAdOutOfItsBufferAndAsksItsSdk) {
    struct Case {
        VORA_Type type;
        VORA_SDKs sdk;
        const char* call;
    };
    const Case cases[] = {
        {VORA_Type::INTERSTITIAL, VORA_SDKs::MAX, "max.ShowInterstitial"},
        {VORA_Type::INTERSTITIAL, VORA_SDKs::LEVELPLAY, "levelplay.InterstitialAd.ShowAd"},
        {VORA_Type::REWARDED_VIDEO, VORA_SDKs::MAX, "max.ShowRewardedAd"},
        {VORA_Type::REWARDED_VIDEO, VORA_SDKs::LEVELPLAY, "levelplay.RewardedAd.ShowAd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        TearDown();
        SetUp();
        InitSdks();
        const bool inter = c.type == VORA_Type::INTERSTITIAL;
        inter ? VORA_Loader::LoadInterstitial(c.sdk) : VORA_Loader::LoadRewardedVideo(c.sdk);
        Advance(1.5);
        ASSERT_TRUE(AdPriorityManager::ContainsAdWithSDK(c.type, c.sdk));
        inter ? VORA_Shower::ShowInterstitial(c.sdk) : VORA_Shower::ShowRewardedVideo(c.sdk);
        StepFrames(1);
        // Checked after a single frame, before the ad is up: the entry leaves the buffer when the
        // show is asked for, not when the ad appears, so the same ad cannot be picked twice.
        EXPECT_FALSE(AdPriorityManager::ContainsAdWithSDK(c.type, c.sdk));
        EXPECT_EQ(SdkCallCount(c.call), 1);
        Advance(0.5);
        EXPECT_TRUE(OnScreenAds::HasFullScreen());
    }
}

// A started show that cannot close by itself: the SDK refuses to display it, the shower cannot ask it,
// or nothing shows for that SDK.
TEST_F(LoaderShowerTest, ShowThatCannotDisplayRunsItsTypesCloseStepsOnce) {
    struct Case {
        const char* name;
        VORA_Type type;
        VORA_SDKs sdk;
        std::function<void()> prepare;
        const char* error;  // logged by the shower, or empty
        const char* warning;
    };
    // An object that exists but is destroyed makes the show call throw, which is the path that
    // logs an error. The "without object" rows leave the pointer null and must end the show with
    // no error.
    const auto destroyedInterstitial = [] {
        VORA_Loader::levelplay_interstitialAd = std::make_shared<lp::LevelPlayInterstitialAd>("i");
        VORA_Loader::levelplay_interstitialAd->DestroyAd();
    };
    const auto destroyedRewarded = [] {
        VORA_Loader::levelplay_rewardedAd = std::make_shared<lp::LevelPlayRewardedAd>("r");
        VORA_Loader::levelplay_rewardedAd->DestroyAd();
    };
    const auto nothing = [] {};
    const Case cases[] = {
        // MAX holds no ad: it answers the show with a display failure.
        {"max display failure", VORA_Type::INTERSTITIAL, VORA_SDKs::MAX, nothing, "", ""},
        {"max rewarded display failure", VORA_Type::REWARDED_VIDEO, VORA_SDKs::MAX, nothing, "", ""},
        {"levelplay without object", VORA_Type::INTERSTITIAL, VORA_SDKs::LEVELPLAY, nothing, "", ""},
        {"levelplay rewarded without object", VORA_Type::REWARDED_VIDEO, VORA_SDKs::LEVELPLAY, nothing, "",
         ""},
        {"google", VORA_Type::INTERSTITIAL, VORA_SDKs::GOOGLE, nothing, "", ""},
        {"google rewarded", VORA_Type::REWARDED_VIDEO, VORA_SDKs::GOOGLE, nothing, "", ""},
        {"shower failure", VORA_Type::INTERSTITIAL, VORA_SDKs::LEVELPLAY, destroyedInterstitial,
         "VORA_Shower-> SHOULD NOT HAPPEN: something wrong when ShowInterstitial was call!!! -> ", ""},
        {"rewarded shower failure", VORA_Type::REWARDED_VIDEO, VORA_SDKs::LEVELPLAY, destroyedRewarded,
         "VORA_Shower-> SHOULD NOT HAPPEN: something wrong when rewarded_video was call!!! -> ", ""},
        {"interstitials off", VORA_Type::INTERSTITIAL, VORA_SDKs::MAX,
         [] { Status::interstitialSDKs = std::vector<VORA_SDKs>{}; }, "",
         "VORA_Loader-> can't show interstitial -> disabled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        InitSdks();
        // No load runs in this test, and it is the loads that otherwise register these listeners.
        // Without them neither the started event nor a display failure would be heard.
        MAX_Ad_Listeners::Register_Listeners_Interstitial();
        MAX_Ad_Listeners::Register_Listeners_RewardedVideo();
        VORA_Listeners::Register_Listeners_Interstitial();
        VORA_Listeners::Register_Listeners_RewardedVideo();
        StepFrames(1);
        AdPriorityManager::loaded_interstitials.emplace();
        AdPriorityManager::loaded_rewardedVideos.emplace();
        // Runs after the setup above, so that the row's change, such as an emptied list of
        // interstitial SDKs, is what the show meets.
        c.prepare();
        const bool inter = c.type == VORA_Type::INTERSTITIAL;
        // The show is entered through the started event and not by calling the shower, so the way
        // from the event to the shower is tested as well.
        inter ? H::TriggerInterstitialStarted("win", c.sdk) : H::TriggeredRewardedVideoStarted("undo", c.sdk);
        Advance(1.0);
        // The SDK's own display failure, should it come after the shower gave up, closes nothing more.
        inter ? H::TriggerInterstitialFailed("display failed -> late", false)
              : H::TriggerRewardedVideoFailed("show failed", false);
        Advance(1.0);
        const std::string closed = inter ? "closed INTERSTITIAL" : "closed REWARDED_VIDEO";
        // By now up to two endings have arrived for one show: the one from the failed attempt and
        // the late failure triggered above. One close must come out of them.
        EXPECT_EQ(scene.Count(closed), 1);
        // Interstitials end the showing state at the close; rewarded videos at the skip decision, which
        // the close starts.
        if (inter) {
            EXPECT_FALSE(Manager().IsShowingAnAd);
        }
        if (*c.error != '\0') {
            ASSERT_EQ(Errors().size(), 1u) << testing::PrintToString(Errors());
            EXPECT_EQ(Errors()[0].rfind(c.error, 0), 0u) << Errors()[0];
        } else {
            EXPECT_EQ(Errors(), std::vector<std::string>{});
        }
        // An empty warning leaves the warnings unchecked, whereas an empty error demands that no
        // error was logged.
        if (*c.warning != '\0') {
            EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning});
        }
    }
}

TEST_F(LoaderShowerTest, AShowThatClosedIgnoresALateDisplayFailure) {
    VORA_Listeners::Register_Listeners_Interstitial();
    StepFrames(1);
    // No frame passes between start and close. GOOGLE shows nothing, so the shower would end this
    // show by itself, and together with the explicit close and the late failure three endings
    // compete for one "closed" text.
    H::TriggerInterstitialStarted("win", VORA_SDKs::GOOGLE);
    H::TriggerInterstitialClosed(VORA_SDKs::GOOGLE);
    StepFrames(3);
    H::TriggerInterstitialFailed("display failed -> late", false);
    StepFrames(3);
    // The close came first; the shower's own ending for the same show adds nothing.
    EXPECT_EQ(scene.Count("closed INTERSTITIAL"), 1);
}

}  // namespace
}  // namespace vora
