// What sets the interstitial and the rewarded video apart, per SDK, in the adapters and the package
// listeners: the failure texts, the callback lists each type joins, the close steps, the one-show-per-
// pass refusals and the passes each step waits for.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mediation/LEVELPLAY_Ad_Listeners.h"
#include "mediation/MAX_Ad_Listeners.h"
#include "mediation/Status.h"
#include "mediation/VORA_EventsManager.h"
#include "mediation/VORA_Listeners.h"
#include "mediation/VORA_Loader.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"
#include "tests/mediation/PackageFixture.h"

namespace vora {
namespace {

namespace lp = platform::sdk::levelplay;
namespace max = platform::sdk::max;
using max::MaxSdkCallbacks;
using H = VORA_EventsManager;

class AdapterRulesTest : public test::MediationFixture {
protected:
    void Start(VORA_SDKs sdk) {
        UseOnly(sdk);
        CreateManager();
        InitSdks();
        hub.Listen();
    }
    static bool Listening(VORA_SDKs sdk, VORA_Type type) {
        const bool inter = type == VORA_Type::INTERSTITIAL;
        if (sdk == VORA_SDKs::MAX) {
            return inter ? MAX_Ad_Listeners::listening_interstitial
                         : MAX_Ad_Listeners::listening_rewardedVideo;
        }
        return inter ? LEVELPLAY_Ad_Listeners::listening_interstitial
                     : LEVELPLAY_Ad_Listeners::listening_rewardedVideo;
    }
    // Loads one ad of the type, so that LevelPlay has its object and every adapter its handlers.
    void LoadOne(VORA_SDKs sdk, VORA_Type type) {
        type == VORA_Type::INTERSTITIAL ? VORA_Loader::LoadInterstitial(sdk)
                                        : VORA_Loader::LoadRewardedVideo(sdk);
        Advance(1.5);
        ASSERT_TRUE(Listening(sdk, type));
    }
    static lp::LevelPlayAdObject* Object(VORA_Type type) {
        if (type == VORA_Type::INTERSTITIAL) {
            return VORA_Loader::levelplay_interstitialAd.get();
        }
        return VORA_Loader::levelplay_rewardedAd.get();
    }
};

TEST_F(AdapterRulesTest, DisplayFailureTextsDifferPerSdkAndTypeAndEndTheTypesListening) {
    struct Case {
        VORA_SDKs sdk;
        VORA_Type type;
        const char* event;
        const char* text;
    };
    const Case cases[] = {
        {VORA_SDKs::MAX, VORA_Type::INTERSTITIAL, "i.displayFailed", "display failed -> no luck"},
        {VORA_SDKs::MAX, VORA_Type::REWARDED_VIDEO, "r.displayFailed", "show failed -> no luck"},
        {VORA_SDKs::LEVELPLAY, VORA_Type::INTERSTITIAL, "i.displayFailed", "display failed -> 1038: no luck"},
        {VORA_SDKs::LEVELPLAY, VORA_Type::REWARDED_VIDEO, "r.displayFailed", "show failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.sdk)) + " " + std::string(ToString(c.type)));
        TearDown();
        SetUp();
        hub.events.clear();
        Start(c.sdk);
        LoadOne(c.sdk, c.type);
        hub.events.clear();
        if (c.sdk == VORA_SDKs::MAX) {
            const max::ErrorInfo error{max::ErrorCode::LoadFailed, "no luck"};
            c.type == VORA_Type::INTERSTITIAL
                ? MaxSdkCallbacks::Interstitial().OnAdDisplayFailedEvent.Raise("id", error, nullptr)
                : MaxSdkCallbacks::Rewarded().OnAdDisplayFailedEvent.Raise("id", error, nullptr);
        } else {
            lp::LevelPlayAdDisplayInfoError error;
            error.levelPlayError.errorCode = lp::LevelPlayErrorCode::DisplayFailed;
            error.levelPlayError.errorMessage = "no luck";
            const auto object =
                c.type == VORA_Type::INTERSTITIAL
                    ? std::shared_ptr<lp::LevelPlayAdObject>(VORA_Loader::levelplay_interstitialAd)
                    : std::shared_ptr<lp::LevelPlayAdObject>(VORA_Loader::levelplay_rewardedAd);
            ASSERT_NE(object, nullptr);
            object->OnAdDisplayFailed.Raise(error);
            StepFrames(1);
            EXPECT_TRUE(object->destroyed());
            EXPECT_EQ(Object(c.type), nullptr);
        }
        StepFrames(1);
        ASSERT_EQ(hub.Names(), std::vector<std::string>{c.event});
        EXPECT_EQ(hub.events[0].detail, c.text);
        EXPECT_FALSE(Listening(c.sdk, c.type));
    }
}

// The number of handlers on each of MAX's callback lists of a type, in the order of the lists' struct.
std::vector<std::size_t> MaxSizes(VORA_Type type) {
    if (type == VORA_Type::INTERSTITIAL) {
        auto& i = MaxSdkCallbacks::Interstitial();
        return {i.OnAdLoadedEvent.size(),     i.OnAdLoadFailedEvent.size(), i.OnAdDisplayedEvent.size(),
                i.OnAdClickedEvent.size(),    i.OnAdHiddenEvent.size(),     i.OnAdDisplayFailedEvent.size(),
                i.OnAdRevenuePaidEvent.size()};
    }
    auto& r = MaxSdkCallbacks::Rewarded();
    return {r.OnAdLoadedEvent.size(),        r.OnAdLoadFailedEvent.size(),    r.OnAdDisplayedEvent.size(),
            r.OnAdClickedEvent.size(),       r.OnAdRevenuePaidEvent.size(),   r.OnAdHiddenEvent.size(),
            r.OnAdDisplayFailedEvent.size(), r.OnAdReceivedRewardEvent.size()};
}

std::vector<std::size_t> LevelPlaySizes(VORA_Type type) {
    if (type == VORA_Type::INTERSTITIAL) {
        const auto& i = VORA_Loader::levelplay_interstitialAd;
        if (!i) {
            return {};
        }
        return {i->OnAdLoaded.size(),        i->OnAdLoadFailed.size(), i->OnAdDisplayed.size(),
                i->OnAdDisplayFailed.size(), i->OnAdClicked.size(),    i->OnAdClosed.size()};
    }
    const auto& r = VORA_Loader::levelplay_rewardedAd;
    if (!r) {
        return {};
    }
    return {r->OnAdLoaded.size(),        r->OnAdLoadFailed.size(), r->OnAdDisplayed.size(),
            r->OnAdDisplayFailed.size(), r->OnAdClicked.size(),    r->OnAdClosed.size(),
            r->OnAdRewarded.size()};
}

TEST_F(AdapterRulesTest, EachTypeJoinsItsOwnCallbackListsOnceAndLeavesEveryOneOfThem) {
    // A handler of someone else on every list: a token taken for another list must not remove it.
    struct Case {
        VORA_SDKs sdk;
        VORA_Type type;
        std::vector<std::size_t> joined;
    };
    const Case cases[] = {
        {VORA_SDKs::MAX, VORA_Type::INTERSTITIAL, {2, 2, 2, 2, 2, 2, 2}},
        {VORA_SDKs::MAX, VORA_Type::REWARDED_VIDEO, {2, 2, 2, 2, 2, 2, 2, 2}},
        // LevelPlay's rewarded handlers leave the clicks alone.
        {VORA_SDKs::LEVELPLAY, VORA_Type::INTERSTITIAL, {2, 2, 2, 2, 2, 2}},
        {VORA_SDKs::LEVELPLAY, VORA_Type::REWARDED_VIDEO, {2, 2, 2, 2, 1, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.sdk)) + " " + std::string(ToString(c.type)));
        TearDown();
        SetUp();
        Start(c.sdk);
        if (c.sdk == VORA_SDKs::MAX) {
            auto& i = MaxSdkCallbacks::Interstitial();
            auto& r = MaxSdkCallbacks::Rewarded();
            auto info = [](const std::string&, max::AdInfoPtr) {};
            auto error = [](const std::string&, const max::ErrorInfo&) {};
            auto display = [](const std::string&, const max::ErrorInfo&, max::AdInfoPtr) {};
            for (auto* list :
                 {&i.OnAdLoadedEvent, &i.OnAdDisplayedEvent, &i.OnAdClickedEvent, &i.OnAdHiddenEvent,
                  &i.OnAdRevenuePaidEvent, &r.OnAdLoadedEvent, &r.OnAdDisplayedEvent, &r.OnAdClickedEvent,
                  &r.OnAdHiddenEvent, &r.OnAdRevenuePaidEvent}) {
                list->Subscribe(info);
            }
            i.OnAdLoadFailedEvent.Subscribe(error);
            r.OnAdLoadFailedEvent.Subscribe(error);
            i.OnAdDisplayFailedEvent.Subscribe(display);
            r.OnAdDisplayFailedEvent.Subscribe(display);
            r.OnAdReceivedRewardEvent.Subscribe(
                [](const std::string&, const max::Reward&, max::AdInfoPtr) {});
            LoadOne(c.sdk, c.type);
            EXPECT_EQ(MaxSizes(c.type), c.joined);
            c.type == VORA_Type::INTERSTITIAL ? MAX_Ad_Listeners::Unregister_Listeners_Interstitial()
                                              : MAX_Ad_Listeners::Unregister_Listeners_RewardedVideo();
            EXPECT_EQ(MaxSizes(c.type), std::vector<std::size_t>(c.joined.size(), 1));
            continue;
        }
        // LevelPlay's handlers live on the loader's object: someone else's join it once it is there.
        LoadOne(c.sdk, c.type);
        const auto object =
            c.type == VORA_Type::INTERSTITIAL
                ? std::shared_ptr<lp::LevelPlayAdObject>(VORA_Loader::levelplay_interstitialAd)
                : std::shared_ptr<lp::LevelPlayAdObject>(VORA_Loader::levelplay_rewardedAd);
        ASSERT_NE(object, nullptr);
        object->OnAdLoaded.Subscribe([](lp::LevelPlayAdInfoPtr) {});
        object->OnAdLoadFailed.Subscribe([](const lp::LevelPlayAdError&) {});
        object->OnAdDisplayed.Subscribe([](lp::LevelPlayAdInfoPtr) {});
        object->OnAdDisplayFailed.Subscribe([](const lp::LevelPlayAdDisplayInfoError&) {});
        object->OnAdClicked.Subscribe([](lp::LevelPlayAdInfoPtr) {});
        if (c.type == VORA_Type::INTERSTITIAL) {
            VORA_Loader::levelplay_interstitialAd->OnAdClosed.Subscribe([](lp::LevelPlayAdInfoPtr) {});
        } else {
            VORA_Loader::levelplay_rewardedAd->OnAdClosed.Subscribe([](lp::LevelPlayAdInfoPtr) {});
            VORA_Loader::levelplay_rewardedAd->OnAdRewarded.Subscribe(
                [](lp::LevelPlayAdInfoPtr, const lp::LevelPlayReward&) {});
        }
        EXPECT_EQ(LevelPlaySizes(c.type), c.joined);
        c.type == VORA_Type::INTERSTITIAL ? LEVELPLAY_Ad_Listeners::Unregister_Listeners_Interstitial()
                                          : LEVELPLAY_Ad_Listeners::Unregister_Listeners_RewardedVideo();
        EXPECT_EQ(object->OnAdLoaded.size(), 1u);
        EXPECT_EQ(object->OnAdLoadFailed.size(), 1u);
        EXPECT_EQ(object->OnAdDisplayed.size(), 1u);
        EXPECT_EQ(object->OnAdDisplayFailed.size(), 1u);
        EXPECT_EQ(object->OnAdClicked.size(), 1u);
        EXPECT_TRUE(object->destroyed());
    }
}

TEST_F(AdapterRulesTest, LevelPlayJoinsTheImpressionFeedFirstInEveryFullScreenRegister) {
    struct Case {
        const char* name;
        void (*reg)();
    };
    const Case cases[] = {
        {"interstitial", &LEVELPLAY_Ad_Listeners::Register_Listeners_Interstitial},
        {"rewarded", &LEVELPLAY_Ad_Listeners::Register_Listeners_RewardedVideo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Start(VORA_SDKs::LEVELPLAY);
        // Neither type wants LevelPlay and no object is there: the type's own register stops at once.
        Status::interstitialSDKs = {{VORA_SDKs::MAX}};
        Status::rewardedVideoSDKs = {{VORA_SDKs::MAX}};
        c.reg();
        EXPECT_TRUE(LEVELPLAY_Ad_Listeners::listening_impressions);
        EXPECT_FALSE(LEVELPLAY_Ad_Listeners::listening_interstitial);
        EXPECT_FALSE(LEVELPLAY_Ad_Listeners::listening_rewardedVideo);
        EXPECT_EQ(lp::LevelPlay::OnImpressionDataReady().size(), 1u);
        c.reg();
        EXPECT_EQ(lp::LevelPlay::OnImpressionDataReady().size(), 1u);
    }
}

class PackageRulesTest : public test::PackageFixture {
protected:
    void SetUp() override {
        PackageFixture::SetUp();
        UseBoth();
        Manager();
        InitSdks();
        VORA_Listeners::Register_Listeners_Interstitial();
        VORA_Listeners::Register_Listeners_RewardedVideo();
        StepFrames(1);
        VORA_Loader::LoadInterstitial(VORA_SDKs::MAX);
        VORA_Loader::LoadRewardedVideo(VORA_SDKs::MAX);
        Advance(1.5);
    }
    static int Shows() { return SdkCallCount("max.ShowInterstitial") + SdkCallCount("max.ShowRewardedAd"); }
};

TEST_F(PackageRulesTest, ACloseEndsTheInterstitialsShowingStateButLeavesTheRewardedOneToTheSkipCheck) {
    struct Case {
        VORA_Type type;
        std::function<void()> close;
        bool showingAfterClose;
    };
    const Case cases[] = {
        {VORA_Type::INTERSTITIAL, [] { H::TriggerInterstitialClosed(VORA_SDKs::MAX); }, false},
        {VORA_Type::REWARDED_VIDEO, [] { H::TriggerRewardedVideoClose(VORA_SDKs::MAX); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.type)));
        TearDown();
        SetUp();
        VORA_Manager& m = Manager();
        m.IsShowingAnAd = true;
        m.completedWatch_RV = false;
        int skipped = 0;
        m.UE_RewardedVideoSkipped.AddListener([&skipped](const std::string&) { ++skipped; });
        c.close();
        StepFrames(1);
        EXPECT_EQ(scene.Count("closed " + std::string(ToString(c.type))), 1);
        EXPECT_EQ(m.IsShowingAnAd, c.showingAfterClose);
        // The skip check ends the rewarded showing state when no reward came.
        Advance(3.0);
        EXPECT_FALSE(m.IsShowingAnAd);
        EXPECT_EQ(skipped, c.type == VORA_Type::REWARDED_VIDEO ? 1 : 0);
    }
}

TEST_F(PackageRulesTest, ASecondStartInOnePassIsRefusedByTypeAndAsksNoSdk) {
    struct Case {
        const char* name;
        std::function<void()> first;
        std::function<void()> second;
        bool warned;
        const char* notAvailable;
        const char* placement;
    };
    const Case cases[] = {
        {"interstitial twice", [] { H::TriggerInterstitialStarted("a", VORA_SDKs::MAX); },
         [] { H::TriggerInterstitialStarted("b", VORA_SDKs::MAX); }, true, nullptr, nullptr},
        {"rewarded twice", [] { H::TriggeredRewardedVideoStarted("a", VORA_SDKs::MAX); },
         [] { H::TriggeredRewardedVideoStarted("b", VORA_SDKs::MAX); }, false, "b", "a"},
        // One flag for both types.
        {"interstitial then rewarded", [] { H::TriggerInterstitialStarted("a", VORA_SDKs::MAX); },
         [] { H::TriggeredRewardedVideoStarted("b", VORA_SDKs::MAX); }, false, "b", "kept"},
        {"rewarded then interstitial", [] { H::TriggeredRewardedVideoStarted("a", VORA_SDKs::MAX); },
         [] { H::TriggerInterstitialStarted("b", VORA_SDKs::MAX); }, true, nullptr, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        VORA_Manager& m = Manager();
        m.Placement_RewardedVideo = "kept";
        std::vector<std::string> notAvailable;
        m.UE_RewardedVideoNotAvailable.AddListener(
            [&notAvailable](const std::string& placement) { notAvailable.push_back(placement); });
        c.first();
        c.second();
        StepFrames(3);
        EXPECT_EQ(Shows(), 1);
        const auto warnings = Warnings();
        const bool warned =
            std::find(warnings.begin(), warnings.end(),
                      "VORA_Listeners-> can't show interstitial: an ad is already showing") != warnings.end();
        EXPECT_EQ(warned, c.warned);
        EXPECT_EQ(notAvailable,
                  c.notAvailable ? std::vector<std::string>{c.notAvailable} : std::vector<std::string>{});
        if (c.placement) {
            EXPECT_EQ(m.Placement_RewardedVideo, std::optional<std::string>(c.placement));
        }
        // The flag is down again after the pass: a later start is heard.
        H::TriggerInterstitialStarted("c", VORA_SDKs::MAX);
        StepFrames(3);
        EXPECT_EQ(scene.Count("started INTERSTITIAL c showing"), 1);
    }
}

TEST_F(PackageRulesTest, AStartMarksTheShowAndAsksItsSdkInTheNextPassInThatOrder) {
    struct Case {
        const char* name;
        std::function<void()> start;
        const char* started;
    };
    const Case cases[] = {
        {"interstitial", [] { H::TriggerInterstitialStarted("p", VORA_SDKs::MAX); },
         "started INTERSTITIAL p showing"},
        {"rewarded", [] { H::TriggeredRewardedVideoStarted("p", VORA_SDKs::MAX); },
         "started REWARDED_VIDEO p showing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        scene = {};
        std::vector<int> showsAtStart;
        Manager().UE_AdStarted.AddListener(
            [&showsAtStart](VORA_Type, const std::string&) { showsAtStart.push_back(Shows()); });
        c.start();
        EXPECT_FALSE(Manager().IsShowingAnAd);
        EXPECT_EQ(scene.texts, std::vector<std::string>{});
        EXPECT_EQ(Shows(), 0);
        StepFrames(1);
        EXPECT_TRUE(Manager().IsShowingAnAd);
        EXPECT_EQ(scene.texts, std::vector<std::string>{c.started});
        EXPECT_EQ(showsAtStart, std::vector<int>{0});
        EXPECT_EQ(Shows(), 1);
    }
}

TEST_F(PackageRulesTest, TheRewardReadsThePlacementOfTheVideoStartedLast) {
    std::vector<std::string> rewarded;
    Manager().UE_RewardVideoReward.AddListener([&rewarded](const std::string& p) { rewarded.push_back(p); });
    H::TriggeredRewardedVideoStarted("first", VORA_SDKs::MAX);
    // Set on the raising thread: a reward queued right behind the start reads this start's placement.
    EXPECT_EQ(Manager().Placement_RewardedVideo, std::optional<std::string>("first"));
    H::TriggerRewardedVideoReward();
    Advance(1.0);
    EXPECT_TRUE(Manager().completedWatch_RV);
    EXPECT_EQ(rewarded, std::vector<std::string>{"first"});
}

}  // namespace
}  // namespace vora
