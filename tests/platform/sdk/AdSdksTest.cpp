#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/EventLog.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/ads/AdScript.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"
#include "platform/storage/Settings.h"
#include "tests/support/AdUnits.h"
#include "tests/support/EngineFixture.h"

namespace platform::sdk {
namespace {

namespace script = ads::script;
using levelplay::LevelPlay;
using max::MaxSdk;
using max::MaxSdkCallbacks;

// Every callback heard: what, when (SDK time), on which thread, with a detail text.
struct Heard {
    // Source and event joined by a dot, such as "i.loaded" for a MAX interstitial or "lp.init" for
    // the LevelPlay SDK. For LevelPlay ad objects the test picks the prefix.
    std::string what;
    // Seconds on the SDK clock, read while the callback runs, so it can be compared with scripted
    // latencies.
    double at = 0.0;
    std::thread::id thread;
    // Holds the error message, or network and revenue as text; stays empty for events where only
    // the order matters.
    std::string detail;
};

class AdSdksTest : public test::EngineFixture {
protected:
    // Runs on the thread that delivers the callback, so the thread id stored here is the proof of
    // where the SDK answered. The two SDKs have separate workers that may call it at the same
    // moment; the order of the list is the order in which they get the lock.
    void Hear(const std::string& what, std::string detail = {}) {
        std::lock_guard lock(mutex_);
        heard_.push_back({what, SdkClock::Now(), std::this_thread::get_id(), std::move(detail)});
    }
    // Builds a copy under the lock, so a comparison works on a fixed list even if a callback
    // arrives meanwhile.
    std::vector<std::string> Names() {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& h : heard_) {
            out.push_back(h.what);
        }
        return out;
    }
    // Returns a copy, so a reference into the result ends with the statement unless the whole
    // vector is kept in a local, as the timing tests do.
    std::vector<Heard> heard() {
        std::lock_guard lock(mutex_);
        return heard_;
    }
    // Gives the first entry with that name, or null. The pointer goes into heard_ itself, so it
    // holds only until the next Hear or clear.
    const Heard* Find(const std::string& what) {
        std::lock_guard lock(mutex_);
        for (const auto& h : heard_) {
            if (h.what == what) {
                return &h;
            }
        }
        return nullptr;
    }

    // Subscribes to the static MAX events, which belong to the SDK and not to one ad.
    // MaxSdk::Reset drops these subscriptions, so a test that resets must call this again; calling
    // it twice without a reset would record each event twice.
    void ListenMax() {
        auto& i = MaxSdkCallbacks::Interstitial();
        auto& r = MaxSdkCallbacks::Rewarded();
        auto& b = MaxSdkCallbacks::Banner();
        // Gives text such as "AppLovin 0.012000 interstitial": std::to_string prints six decimals,
        // which is why the expected strings carry trailing zeros. An ad without a network name
        // reads "none".
        auto info = [](const max::AdInfoPtr& a) {
            if (!a) {
                return std::string("no info");
            }
            return a->NetworkName.value_or("none") + " " + std::to_string(a->Revenue) + " " + a->AdFormat;
        };
        MaxSdkCallbacks::OnSdkInitializedEvent().Subscribe([this] { Hear("max.init"); });
        // The local lambda info is captured by copy, because it is gone by the time a callback
        // runs.
        i.OnAdLoadedEvent.Subscribe(
            [=, this](const std::string&, max::AdInfoPtr a) { Hear("i.loaded", info(a)); });
        i.OnAdLoadFailedEvent.Subscribe(
            [this](const std::string&, const max::ErrorInfo& e) { Hear("i.loadFailed", e.Message); });
        i.OnAdDisplayedEvent.Subscribe([this](const std::string&, max::AdInfoPtr) { Hear("i.displayed"); });
        i.OnAdRevenuePaidEvent.Subscribe(
            [=, this](const std::string&, max::AdInfoPtr a) { Hear("i.paid", info(a)); });
        i.OnAdDisplayFailedEvent.Subscribe([this](const std::string&, const max::ErrorInfo& e,
                                                  max::AdInfoPtr) { Hear("i.displayFailed", e.Message); });
        i.OnAdHiddenEvent.Subscribe([this](const std::string&, max::AdInfoPtr) { Hear("i.hidden"); });
        r.OnAdLoadedEvent.Subscribe(
            [=, this](const std::string&, max::AdInfoPtr a) { Hear("r.loaded", info(a)); });
        r.OnAdDisplayedEvent.Subscribe([this](const std::string&, max::AdInfoPtr) { Hear("r.displayed"); });
        r.OnAdRevenuePaidEvent.Subscribe(
            [=, this](const std::string&, max::AdInfoPtr a) { Hear("r.paid", info(a)); });
        r.OnAdHiddenEvent.Subscribe([this](const std::string&, max::AdInfoPtr) { Hear("r.hidden"); });
        r.OnAdReceivedRewardEvent.Subscribe(
            [this](const std::string&, const max::Reward&, max::AdInfoPtr) { Hear("r.reward"); });
        b.OnAdLoadedEvent.Subscribe(
            [=, this](const std::string&, max::AdInfoPtr a) { Hear("b.loaded", info(a)); });
        b.OnAdLoadFailedEvent.Subscribe(
            [this](const std::string&, const max::ErrorInfo& e) { Hear("b.loadFailed", e.Message); });
        b.OnAdRevenuePaidEvent.Subscribe(
            [=, this](const std::string&, max::AdInfoPtr a) { Hear("b.paid", info(a)); });
    }

    // Covers only the SDK-wide LevelPlay events. Load, display and close events sit on each ad
    // object and need ListenObject.
    void ListenLevelPlay() {
        LevelPlay::OnInitSuccess().Subscribe([this] { Hear("lp.init"); });
        LevelPlay::OnInitFailed().Subscribe(
            [this](const levelplay::LevelPlayInitError& e) { Hear("lp.initFailed", e.errorMessage); });
        // An absent revenue is written as -1.000000, so it cannot be mistaken for a real payment
        // of zero.
        LevelPlay::OnImpressionDataReady().Subscribe([this](levelplay::ImpressionDataPtr d) {
            Hear("impression", d->adUnit.value_or("none") + " " + d->adNetwork.value_or("none") + " " +
                                   std::to_string(d->revenue.value_or(-1.0)));
        });
    }

    // Works for the three LevelPlay ad classes. The prefix p keeps several objects apart in one
    // list, and the handlers copy it, so a temporary string made from a literal is fine.
    template <typename Ad>
    void ListenObject(Ad& ad, const std::string& p) {
        // A missing load revenue becomes the word "absent", which a test can tell from a revenue
        // of zero.
        ad.OnAdLoaded.Subscribe([=, this](levelplay::LevelPlayAdInfoPtr a) {
            Hear(p + ".loaded", a->adNetwork.value_or("none") + " " +
                                    (a->revenue ? std::to_string(*a->revenue) : std::string("absent")));
        });
        ad.OnAdLoadFailed.Subscribe(
            [=, this](const levelplay::LevelPlayAdError& e) { Hear(p + ".loadFailed", e.errorMessage); });
        ad.OnAdDisplayed.Subscribe([=, this](levelplay::LevelPlayAdInfoPtr) { Hear(p + ".displayed"); });
        ad.OnAdDisplayFailed.Subscribe([=, this](const levelplay::LevelPlayAdDisplayInfoError& e) {
            Hear(p + ".displayFailed", e.ToString());
        });
        // The condition is settled at compile time and the branch is dropped for banners, so the
        // banner class needs no OnAdClosed member. The reward branch below works the same way for
        // everything but rewarded ads.
        if constexpr (!std::is_same_v<Ad, levelplay::LevelPlayBannerAd>) {
            ad.OnAdClosed.Subscribe([=, this](levelplay::LevelPlayAdInfoPtr) { Hear(p + ".closed"); });
        }
        if constexpr (std::is_same_v<Ad, levelplay::LevelPlayRewardedAd>) {
            ad.OnAdRewarded.Subscribe([=, this](levelplay::LevelPlayAdInfoPtr,
                                                const levelplay::LevelPlayReward&) { Hear(p + ".reward"); });
        }
    }

    void InitBoth() {
        MaxSdk::InitializeSdk();
        LevelPlay::Init(test::kLpApp);
        Advance(0.6);
        heard_.clear();
    }

    // Guards heard_ between the two SDK worker threads and the test thread.
    std::mutex mutex_;
    std::vector<Heard> heard_;
};

TEST_F(AdSdksTest, InitialisationAnswersOnTheSdkThreadAtItsLatencyAndNotBefore) {
    ListenMax();
    ListenLevelPlay();
    MaxSdk::InitializeSdk();
    LevelPlay::Init(test::kLpApp);
    Advance(0.25);  // 8 frames: just short of the 0.3 s
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(MaxSdk::IsInitialized());
    StepFrames(2);
    ASSERT_EQ(Names(), std::vector<std::string>{"max.init"});
    Advance(0.2);
    ASSERT_EQ(Names(), (std::vector<std::string>{"max.init", "lp.init"}));
    EXPECT_TRUE(MaxSdk::IsInitialized());
    EXPECT_TRUE(LevelPlay::IsInitialized());
    const auto h = heard();
    EXPECT_GE(h[0].at, 0.3);
    EXPECT_LT(h[0].at, 0.3 + kFrameDelta);
    EXPECT_EQ(h[0].thread, MaxSdk::simulation().workerThreadId());
    EXPECT_GE(h[1].at, 0.5);
    EXPECT_EQ(h[1].thread, LevelPlay::simulation().workerThreadId());
    EXPECT_NE(h[0].thread, std::this_thread::get_id());
}

TEST_F(AdSdksTest, LevelPlayInitialisationFailsOrStaysSilentAsScripted) {
    ListenLevelPlay();
    LevelPlay::simulation().ScriptNext("Init", script::Fails("server says no"));
    LevelPlay::Init(test::kLpApp);
    LevelPlay::simulation().ScriptNext("Init", script::Silent());
    LevelPlay::Init(test::kLpApp);
    LevelPlay::Init("");
    LevelPlay::Init("someone-elses-key");
    Advance(1.0);
    const auto h = heard();
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0].detail, "server says no");
    EXPECT_EQ(h[1].detail, "app key is empty");
    EXPECT_EQ(h[2].detail, "unknown app key 'someone-elses-key'");
    EXPECT_FALSE(LevelPlay::IsInitialized());
}

TEST_F(AdSdksTest, MaxInterstitialLoadsShowsPaysAndHidesInOrder) {
    ListenMax();
    InitBoth();
    MaxSdk::LoadInterstitial(test::kMaxInter);
    Advance(0.75);  // 23 frames: just short of the 0.8 s
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(MaxSdk::IsInterstitialReady(test::kMaxInter));
    Advance(0.05);
    ASSERT_EQ(Names(), std::vector<std::string>{"i.loaded"});
    EXPECT_TRUE(MaxSdk::IsInterstitialReady(test::kMaxInter));
    const std::string loaded = heard()[0].detail;
    EXPECT_TRUE(loaded == "AppLovin 0.012000 interstitial" || loaded == "Google AdMob 0.010000 interstitial")
        << loaded;

    MaxSdk::ShowInterstitial(test::kMaxInter);
    EXPECT_FALSE(MaxSdk::IsInterstitialReady(test::kMaxInter));
    StepFrames(1);
    ASSERT_EQ(Names(), (std::vector<std::string>{"i.loaded", "i.displayed", "i.paid"}));
    const auto screen = OnScreenAds::FullScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->kind(), OnScreenAdKind::Interstitial);
    EXPECT_EQ(screen->sdk(), "max");
    EXPECT_NEAR(screen->timeLeft(), 5.0, 1e-9);
    Advance(4.9);
    EXPECT_EQ(Names().size(), 3u);
    Advance(0.2);
    EXPECT_EQ(Names().back(), "i.hidden");
    EXPECT_EQ(OnScreenAds::FullScreen(), nullptr);
}

// Each load that cannot fill fails with a message that names its cause, after the right wait.
TEST_F(AdSdksTest, LoadFailuresNameTheirCause) {
    struct Case {
        const char* name;
        bool initialise;
        std::string adUnit;
        std::optional<Outcome> scripted;
        std::string message;
        double after;  // seconds until the failure
    };
    const std::vector<Case> cases = {
        {"before initialisation", false, test::kLpInter, std::nullopt, "SDK not initialized", 0.0},
        {"empty ad unit", true, "  ", std::nullopt, "ad unit id is empty", 0.0},
        {"unknown ad unit", true, "lp-android-banner", std::nullopt,
         "unknown interstitial ad unit id 'lp-android-banner'", 0.0},
        {"no fill", true, test::kLpInter, script::NoFill(), "no fill", 1.2},
        {"time-out", true, test::kLpInter, script::TimesOut(), "load timed out", 10.0},
        {"latency past the time-out", true, test::kLpInter, script::Answer({}, 25.0), "load timed out", 10.0},
        {"scripted failure", true, test::kLpInter, script::Fails("network exploded", 2.0), "network exploded",
         2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelPlay::Reset();
        heard_.clear();
        ListenLevelPlay();
        if (c.initialise) {
            LevelPlay::Init(test::kLpApp);
            Advance(0.6);
        }
        heard_.clear();
        if (c.scripted) {
            LevelPlay::simulation().ScriptNext("InterstitialAd.LoadAd", *c.scripted);
        }
        levelplay::LevelPlayInterstitialAd ad(c.adUnit);
        ListenObject(ad, "i");
        const double start = SdkClock::Now();
        ad.LoadAd();
        Advance(c.after + kFrameDelta);
        const auto h = heard();
        ASSERT_EQ(h.size(), 1u);
        EXPECT_EQ(h[0].what, "i.loadFailed");
        EXPECT_EQ(h[0].detail, c.message);
        EXPECT_GE(h[0].at - start, c.after - 1e-9);
        EXPECT_LT(h[0].at - start, c.after + kFrameDelta + 1e-9);
        EXPECT_FALSE(ad.IsAdReady());
    }
}

TEST_F(AdSdksTest, AShowWithoutAReadyAdFailsToDisplay) {
    ListenMax();
    InitBoth();
    MaxSdk::ShowInterstitial(test::kMaxInter);  // never loaded
    levelplay::LevelPlayRewardedAd rewarded(test::kLpRewarded);
    ListenObject(rewarded, "lr");
    rewarded.ShowAd();
    StepFrames(1);
    ASSERT_EQ(Names(), (std::vector<std::string>{"i.displayFailed", "lr.displayFailed"}));
    EXPECT_EQ(heard()[0].detail, "no ad ready to show");
    EXPECT_EQ(heard()[1].detail, "1036: no ad ready to show");
    EXPECT_EQ(OnScreenAds::FullScreen(), nullptr);

    // An expired ad is no longer ready, and showing it fails the same way.
    MaxSdk::simulation().ScriptNext("LoadInterstitial", script::Fills({{"expirySeconds", 2.0}}));
    MaxSdk::LoadInterstitial(test::kMaxInter);
    Advance(1.0);
    EXPECT_TRUE(MaxSdk::IsInterstitialReady(test::kMaxInter));
    Advance(2.0);
    EXPECT_FALSE(MaxSdk::IsInterstitialReady(test::kMaxInter));
    MaxSdk::ShowInterstitial(test::kMaxInter);
    StepFrames(1);
    EXPECT_EQ(Names().back(), "i.displayFailed");

    // A scripted display failure uses up the ad.
    MaxSdk::LoadInterstitial(test::kMaxInter);
    Advance(1.0);
    MaxSdk::simulation().ScriptNext("ShowInterstitial", script::Fails("renderer crashed"));
    MaxSdk::ShowInterstitial(test::kMaxInter);
    StepFrames(1);
    EXPECT_EQ(heard().back().detail, "renderer crashed");
    EXPECT_FALSE(MaxSdk::IsInterstitialReady(test::kMaxInter));
}

// The reward comes 10 s into a 12 s rewarded video; late rewards follow the close, missing ones never
// come, and a video closed before its reward time earns none.
TEST_F(AdSdksTest, RewardsComeOnTimeLateOrNotAtAll) {
    struct Case {
        const char* name;
        std::optional<Outcome> show;
        double closeAt;  // < 0: auto-close
        std::vector<std::string> expected;
        double rewardAt;  // seconds after the display, when a reward is expected
    };
    const std::vector<Case> cases = {
        {"on time", std::nullopt, -1.0, {"r.displayed", "r.paid", "r.reward", "r.hidden"}, 10.0},
        {"late", script::RewardLate(0.5), -1.0, {"r.displayed", "r.paid", "r.hidden", "r.reward"}, 12.5},
        {"missing", script::RewardMissing(), -1.0, {"r.displayed", "r.paid", "r.hidden"}, 0.0},
        {"closed early", std::nullopt, 3.0, {"r.displayed", "r.paid", "r.hidden"}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MaxSdk::Reset();
        ListenMax();
        MaxSdk::InitializeSdk();
        Advance(0.5);
        MaxSdk::LoadRewardedAd(test::kMaxRewarded);
        Advance(1.0);
        heard_.clear();
        if (c.show) {
            MaxSdk::simulation().ScriptNext("ShowRewardedAd", *c.show);
        }
        MaxSdk::ShowRewardedAd(test::kMaxRewarded);
        StepFrames(1);
        const double shownAt = heard().at(0).at;
        if (c.closeAt >= 0.0) {
            Advance(c.closeAt);
            ASSERT_NE(OnScreenAds::FullScreen(), nullptr);
            OnScreenAds::FullScreen()->Close();
            OnScreenAds::FullScreen()->Close();  // a second press changes nothing
        }
        Advance(15.0);
        EXPECT_EQ(Names(), c.expected);
        if (c.rewardAt > 0.0) {
            ASSERT_NE(Find("r.reward"), nullptr);
            EXPECT_GE(Find("r.reward")->at - shownAt, c.rewardAt - 1e-9);
            EXPECT_LT(Find("r.reward")->at - shownAt, c.rewardAt + kFrameDelta);
        }
        EXPECT_EQ(OnScreenAds::FullScreen(), nullptr);
    }
}

TEST_F(AdSdksTest, WithoutAutoCloseAFullScreenAdWaitsForThePlayer) {
    ListenMax();
    InitBoth();
    OnScreenAds::SetAutoClose(false);
    MaxSdk::LoadInterstitial(test::kMaxInter);
    Advance(1.0);
    MaxSdk::ShowInterstitial(test::kMaxInter);
    Advance(30.0);
    const auto screen = OnScreenAds::FullScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->timeLeft(), 0.0);
    EXPECT_EQ(Names().back(), "i.paid");
    // A second full-screen ad cannot go on top of it.
    MaxSdk::LoadRewardedAd(test::kMaxRewarded);
    Advance(1.0);
    MaxSdk::ShowRewardedAd(test::kMaxRewarded);
    StepFrames(1);
    EXPECT_TRUE(MaxSdk::IsRewardedAdReady(test::kMaxRewarded));
    screen->Close();
    StepFrames(1);
    EXPECT_EQ(Names().back(), "i.hidden");
    EXPECT_EQ(OnScreenAds::FullScreen(), nullptr);
}

TEST_F(AdSdksTest, MaxBannerShowsOnceLoadedAndAskedAndPaysOncePerLoad) {
    ListenMax();
    InitBoth();
    EXPECT_THROW(MaxSdk::ShowBanner(test::kMaxBanner), std::runtime_error);  // no banner yet
    MaxSdk::CreateBanner(test::kMaxBanner, max::BannerPosition::TopCenter);
    MaxSdk::SetBannerBackgroundColor(test::kMaxBanner, {0.5f, 0.5f, 0.5f, 1.0f});
    Advance(1.0);
    ASSERT_EQ(Names(), std::vector<std::string>{"b.loaded"});
    EXPECT_TRUE(OnScreenAds::Banners().empty());
    MaxSdk::ShowBanner(test::kMaxBanner);
    StepFrames(1);
    ASSERT_EQ(Names(), (std::vector<std::string>{"b.loaded", "b.paid"}));
    EXPECT_NE(heard()[1].detail.find("0.001000 banner"), std::string::npos) << heard()[1].detail;
    ASSERT_EQ(OnScreenAds::Banners().size(), 1u);
    EXPECT_EQ(OnScreenAds::Banners()[0]->edge(), BannerEdge::Top);
    MaxSdk::HideBanner(test::kMaxBanner);
    EXPECT_TRUE(OnScreenAds::Banners().empty());
    MaxSdk::ShowBanner(test::kMaxBanner);
    StepFrames(1);
    EXPECT_EQ(OnScreenAds::Banners().size(), 1u);
    EXPECT_EQ(Names().size(), 2u);  // no second payment for the same load
    MaxSdk::DestroyBanner(test::kMaxBanner);
    EXPECT_TRUE(OnScreenAds::Banners().empty());
    EXPECT_THROW(MaxSdk::HideBanner(test::kMaxBanner), std::runtime_error);
}

TEST_F(AdSdksTest, LevelPlayImpressionsCarryTheirAdUnitText) {
    ListenLevelPlay();
    InitBoth();
    levelplay::LevelPlayBannerAd banner(test::kLpBanner, levelplay::LevelPlayAdSize::BANNER,
                                        levelplay::LevelPlayBannerPosition::BottomCenter, "", true, false);
    ListenObject(banner, "b");
    banner.LoadAd();
    Advance(1.3);
    ASSERT_EQ(Names(), (std::vector<std::string>{"b.loaded", "b.displayed", "impression"}));
    EXPECT_EQ(heard()[2].detail.substr(0, 7), "banner ");
    ASSERT_EQ(OnScreenAds::Banners().size(), 1u);
    banner.HideAd();
    EXPECT_TRUE(OnScreenAds::Banners().empty());
    banner.ShowAd();
    StepFrames(1);
    EXPECT_EQ(Names().back(), "b.displayed");  // shown again, not paid again

    heard_.clear();
    LevelPlay::simulation().ScriptNext("InterstitialAd.LoadAd", script::Fills({{"network", "AdMob"}}));
    levelplay::LevelPlayInterstitialAd inter(test::kLpInter);
    ListenObject(inter, "i");
    inter.LoadAd();
    Advance(1.3);
    inter.ShowAd();
    Advance(6.0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"i.loaded", "i.displayed", "impression", "i.closed"}));
    EXPECT_EQ(heard()[0].detail, "AdMob 0.009000");
    EXPECT_EQ(heard()[2].detail, "interstitial AdMob 0.012000");

    heard_.clear();
    LevelPlay::simulation().ScriptNext("RewardedAd.LoadAd",
                                       script::Fills({{"network", nullptr}, {"loadRevenue", nullptr}}));
    levelplay::LevelPlayRewardedAd rewarded(test::kLpRewarded);
    ListenObject(rewarded, "r");
    rewarded.LoadAd();
    Advance(1.3);
    rewarded.ShowAd();
    Advance(13.0);
    ASSERT_EQ(Names(),
              (std::vector<std::string>{"r.loaded", "r.displayed", "impression", "r.reward", "r.closed"}));
    EXPECT_EQ(heard()[0].detail, "none absent");
    EXPECT_EQ(heard()[2].detail.substr(0, 20), "rewarded_video none ");
}

TEST_F(AdSdksTest, ADestroyedAdObjectStartsNoCallback) {
    ListenLevelPlay();
    InitBoth();
    auto ad = std::make_unique<levelplay::LevelPlayInterstitialAd>(test::kLpInter);
    ListenObject(*ad, "i");
    ad->LoadAd();
    Advance(0.5);
    ad->DestroyAd();
    Advance(2.0);
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(ad->IsAdReady());
    EXPECT_THROW(ad->LoadAd(), std::runtime_error);
    EXPECT_THROW(ad->ShowAd(), std::runtime_error);
    ad->DestroyAd();  // twice is harmless

    // Destroyed while on screen: the ad leaves the screen and no close is heard.
    levelplay::LevelPlayRewardedAd rewarded(test::kLpRewarded);
    ListenObject(rewarded, "r");
    rewarded.LoadAd();
    Advance(1.3);
    rewarded.ShowAd();
    StepFrames(1);
    ASSERT_NE(OnScreenAds::FullScreen(), nullptr);
    rewarded.DestroyAd();
    EXPECT_EQ(OnScreenAds::FullScreen(), nullptr);
    Advance(15.0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"r.loaded", "r.displayed", "impression"}));

    // Dropping the object destroys it too.
    auto dropped = std::make_unique<levelplay::LevelPlayInterstitialAd>(test::kLpInter);
    ListenObject(*dropped, "d");
    dropped->LoadAd();
    dropped.reset();
    Advance(2.0);
    EXPECT_EQ(Names().back(), "impression");
}

TEST_F(AdSdksTest, AdUnitIdsAndAppKeysNeverReachTheEventLog) {
    InitBoth();
    MaxSdk::LoadInterstitial(test::kMaxInter);
    levelplay::LevelPlayInterstitialAd ad(test::kLpInter);
    ad.LoadAd();
    Advance(2.0);
    const auto events = EventLog::Events();
    ASSERT_GT(events.size(), 4u);
    for (const auto& e : events) {
        const std::string line = e.ToJsonLine();
        for (const char* secret : {test::kMaxInter, test::kLpInter, test::kLpApp}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST_F(AdSdksTest, BadBehaviourSettingsWarnOnceAndKeepTheirDefaults) {
    Settings::SetOverride("sdk.max", {{"interstitial", {{"latencySeconds", -1.0}, {"fillRate", 2.0}}},
                                      {"networks", nlohmann::json::array()}});
    Settings::SetOverride(
        "sdk.levelplay",
        {{"networks", {{{"name", "X"}, {"weight", 1}, {"loadRevenue", NAN}, {"paidRevenue", 1}}}},
         {"init", {{"latencySeconds", NAN}}}});
    ListenMax();
    InitBoth();
    MaxSdk::LoadInterstitial(test::kMaxInter);
    MaxSdk::LoadRewardedAd(test::kMaxRewarded);
    Advance(0.75);  // 23 frames: just short of the 0.8 s
    EXPECT_TRUE(Names().empty());
    Advance(0.05);
    EXPECT_EQ(Names().size(), 2u);  // the default latency and fill stand
    levelplay::LevelPlayInterstitialAd ad(test::kLpInter);
    ad.LoadAd();
    Advance(1.3);
    EXPECT_TRUE(ad.IsAdReady());
    EXPECT_EQ(log().Count(LogSeverity::Warning), 5u) << ::testing::PrintToString(log().Texts());
    for (const char* key :
         {"'sdk.max.interstitial.latencySeconds'", "'sdk.max.interstitial.fillRate'", "'sdk.max.networks'",
          "'sdk.levelplay.networks'", "'sdk.levelplay.init.latencySeconds'"}) {
        EXPECT_TRUE(log().Contains(key)) << key;
    }
}

// One scenario of both SDKs, run twice from the same seed and script, leaves the same event-log lines.
TEST_F(AdSdksTest, SameSeedAndScriptGiveTheSameEventLog) {
    auto run = [this] {
        EventLog::Clear();
        MaxSdk::Reset();
        LevelPlay::Reset();
        SdkHarness::Start(SdkMode::Stepped, 99);
        Settings::SetOverride("sdk.max", {{"interstitial", {{"fillRate", 0.5}}}});
        MaxSdk::simulation().ScriptNext("LoadRewardedAd", script::TimesOut());
        MaxSdk::InitializeSdk();
        LevelPlay::Init(test::kLpApp);
        Advance(1.0);
        levelplay::LevelPlayInterstitialAd lp(test::kLpInter);
        for (int i = 0; i < 6; ++i) {
            MaxSdk::LoadInterstitial(test::kMaxInter);
            lp.LoadAd();
            Advance(1.5);
            MaxSdk::ShowInterstitial(test::kMaxInter);
            lp.ShowAd();
            Advance(6.0);
        }
        MaxSdk::LoadRewardedAd(test::kMaxRewarded);
        Advance(11.0);
        std::vector<std::string> lines;
        for (const auto& e : EventLog::Events()) {
            lines.push_back(e.ToJsonLine());
        }
        return lines;
    };
    const auto first = run();
    const auto second = run();
    EXPECT_GT(first.size(), 40u);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace platform::sdk
