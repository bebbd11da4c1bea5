#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/ads/AdScript.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"
#include "tests/support/AdUnits.h"
#include "tests/support/EngineFixture.h"

// What the simulated ad SDKs answer to the player's side of their screens: clicks on a card or a strip,
// the close button, and the banner colour MAX is asked for.
namespace platform::sdk {
namespace {

namespace script = ads::script;
using levelplay::LevelPlay;
using max::MaxSdk;
using max::MaxSdkCallbacks;

class AdScreenAnswersTest : public test::EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        Restart();
    }
    // Both SDKs as in a fresh process, initialised, with no handlers and nothing heard.
    void Restart() {
        MaxSdk::Reset();
        LevelPlay::Reset();
        MaxSdk::InitializeSdk();
        LevelPlay::Init(test::kLpApp);
        Advance(0.6);
        Forget();
    }

    // Heard on the SDK's thread, as its callbacks come.
    void Hear(std::string what, std::thread::id sdkThread) {
        std::lock_guard lock(mutex_);
        heard_.push_back(std::move(what));
        // Once true it stays true for the rest of the test. Forget clears the words but not this
        // flag, so a single check at the end covers every callback heard before it.
        offThread_ = offThread_ || std::this_thread::get_id() != sdkThread;
    }
    std::vector<std::string> heard() {
        std::lock_guard lock(mutex_);
        // A copy made under the lock, so the test can compare it at leisure while the SDK's thread
        // may add more.
        return heard_;
    }
    void Forget() {
        std::lock_guard lock(mutex_);
        heard_.clear();
    }
    bool offThread() {
        std::lock_guard lock(mutex_);
        return offThread_;
    }

    // The MAX lists of a kind, heard as "clicked", "hidden", "reward".
    template <typename Events>
    void ListenMax(Events& e) {
        // The worker's id is read once, when subscribing. The lambdas below keep it, and Hear
        // compares it with the thread it is called on.
        const auto sdk = MaxSdk::simulation().workerThreadId();
        e.OnAdClickedEvent.Subscribe(
            [this, sdk](const std::string&, max::AdInfoPtr) { Hear("clicked", sdk); });
        // With if constexpr the branch is left out at compile time, so banner events need no
        // OnAdHiddenEvent to be usable here. The reward branch below works the same way.
        if constexpr (!std::is_same_v<Events, MaxSdkCallbacks::BannerEvents>) {
            e.OnAdHiddenEvent.Subscribe(
                [this, sdk](const std::string&, max::AdInfoPtr) { Hear("hidden", sdk); });
        }
        if constexpr (std::is_same_v<Events, MaxSdkCallbacks::RewardedEvents>) {
            e.OnAdReceivedRewardEvent.Subscribe(
                [this, sdk](const std::string&, const max::Reward&, max::AdInfoPtr) { Hear("reward", sdk); });
        }
    }
    template <typename Ad>
    void ListenLevelPlay(Ad& ad) {
        // Uses the same words as ListenMax, with LevelPlay's closed event written as "hidden", so
        // one expected list serves both SDKs.
        const auto sdk = LevelPlay::simulation().workerThreadId();
        ad.OnAdClicked.Subscribe([this, sdk](levelplay::LevelPlayAdInfoPtr) { Hear("clicked", sdk); });
        if constexpr (!std::is_same_v<Ad, levelplay::LevelPlayBannerAd>) {
            ad.OnAdClosed.Subscribe([this, sdk](levelplay::LevelPlayAdInfoPtr) { Hear("hidden", sdk); });
        }
        if constexpr (std::is_same_v<Ad, levelplay::LevelPlayRewardedAd>) {
            ad.OnAdRewarded.Subscribe(
                [this, sdk](levelplay::LevelPlayAdInfoPtr, const levelplay::LevelPlayReward&) {
                    Hear("reward", sdk);
                });
        }
    }

    // Guards the list and the flag, which the SDK's thread writes and the test's thread reads.
    std::mutex mutex_;
    std::vector<std::string> heard_;
    bool offThread_ = false;
};

// One full-screen ad of one SDK, loaded and shown by the test.
struct FullScreenCase {
    const char* name;
    // Loads the ad and returns the call that shows it (after an optional script for the show).
    std::function<std::function<void()>(AdScreenAnswersTest&)> prepare;
    // The name under which ScriptNext takes a script for this ad's show. The reward test also
    // picks its cases by finding "Rewarded" in it.
    std::string showCall;
    // Called at each use, so no reference to a simulation is held across a Restart.
    SimulatedSdk& (*simulation)();
};

std::vector<FullScreenCase> FullScreenCases(std::vector<std::shared_ptr<void>>& keep) {
    return {
        {"MAX interstitial",
         [](AdScreenAnswersTest& t) {
             t.ListenMax(MaxSdkCallbacks::Interstitial());
             MaxSdk::LoadInterstitial(test::kMaxInter);
             return std::function<void()>([] { MaxSdk::ShowInterstitial(test::kMaxInter); });
         },
         "ShowInterstitial", &MaxSdk::simulation},
        {"MAX rewarded",
         [](AdScreenAnswersTest& t) {
             t.ListenMax(MaxSdkCallbacks::Rewarded());
             MaxSdk::LoadRewardedAd(test::kMaxRewarded);
             return std::function<void()>([] { MaxSdk::ShowRewardedAd(test::kMaxRewarded); });
         },
         "ShowRewardedAd", &MaxSdk::simulation},
        {"LevelPlay interstitial",
         [&keep](AdScreenAnswersTest& t) {
             auto ad = std::make_shared<levelplay::LevelPlayInterstitialAd>(test::kLpInter);
             keep.push_back(ad);
             t.ListenLevelPlay(*ad);
             ad->LoadAd();
             return std::function<void()>([ad] { ad->ShowAd(); });
         },
         "InterstitialAd.ShowAd", &LevelPlay::simulation},
        {"LevelPlay rewarded",
         [&keep](AdScreenAnswersTest& t) {
             auto ad = std::make_shared<levelplay::LevelPlayRewardedAd>(test::kLpRewarded);
             keep.push_back(ad);
             t.ListenLevelPlay(*ad);
             ad->LoadAd();
             return std::function<void()>([ad] { ad->ShowAd(); });
         },
         "RewardedAd.ShowAd", &LevelPlay::simulation},
    };
}

TEST_F(AdScreenAnswersTest, AClickOnAFullScreenAdIsHeardWhileItIsOnScreenOnly) {
    std::vector<std::shared_ptr<void>> keep;
    for (const auto& c : FullScreenCases(keep)) {
        SCOPED_TRACE(c.name);
        Forget();
        const auto show = c.prepare(*this);
        // Gives the load time to finish before the ad is shown.
        Advance(1.5);
        show();
        StepFrames(1);
        const auto card = OnScreenAds::FullScreen();
        ASSERT_NE(card, nullptr);
        // Clicked twice, to see that each click is answered and that the first does not end the ad
        // or use it up.
        card->Click();
        card->Click();
        EXPECT_TRUE(heard().empty());  // the SDK answers on its own thread, in a later frame
        StepFrames(1);
        EXPECT_EQ(heard(), (std::vector<std::string>{"clicked", "clicked"}));
        EXPECT_NE(OnScreenAds::FullScreen(), nullptr) << "a click does not close the ad";
        card->Close();
        StepFrames(1);
        EXPECT_EQ(heard().back(), "hidden");
        card->Click();  // the record outlives the ad: a late tap finds nothing
        // Long enough for a rewarded video's reward, due at 10 s, to turn up if closing had not
        // cancelled it, as well as for an answer to the late click.
        Advance(20.0);
        EXPECT_EQ(heard(), (std::vector<std::string>{"clicked", "clicked", "hidden"}));
        EXPECT_FALSE(offThread());
    }
}

// A rewarded video closed before its reward time pays nothing, whether its reward would have come on time
// or late; closed after it, the late reward still comes.
TEST_F(AdScreenAnswersTest, ARewardedVideoClosedBeforeItsRewardPaysNothing) {
    struct Case {
        const char* timing;
        std::optional<Outcome> show;
        double closeAt;  // seconds into the display; the reward is due at 10
        bool paid;
    };
    // The reward is due at 10 s, so 9.8 s tests a close just short of it. At 11 s that moment has
    // passed and the reward is owed, though with the late script it has not been heard yet.
    const std::vector<Case> timings = {
        {"on time, closed at 3 s", std::nullopt, 3.0, false},
        {"on time, closed at 9.8 s", std::nullopt, 9.8, false},
        {"late, closed at 3 s", script::RewardLate(0.5), 3.0, false},
        {"late, closed at 11 s", script::RewardLate(0.5), 11.0, true},
    };
    std::vector<std::shared_ptr<void>> keep;
    for (const auto& c : FullScreenCases(keep)) {
        // Interstitials pay no reward, so only the rewarded cases of the shared table go on.
        if (c.showCall.find("Rewarded") == std::string::npos) {
            continue;
        }
        for (const auto& t : timings) {
            SCOPED_TRACE(std::string(c.name) + ", " + t.timing);
            // Drops the LevelPlay ad of the previous timing before the SDKs are reset. The Restart
            // then removes the earlier MAX subscriptions, so each callback is again written once.
            keep.clear();
            Restart();
            const auto show = c.prepare(*this);
            Advance(1.5);
            if (t.show) {
                // The script applies to the next call of that name, so it has to be in place
                // before show(). Timings without one run the simulation's usual course.
                c.simulation().ScriptNext(c.showCall, *t.show);
            }
            show();
            StepFrames(1);
            // The frame stepped above brings the ad up, so closeAt counts from the start of the
            // display.
            Advance(t.closeAt);
            const auto card = OnScreenAds::FullScreen();
            ASSERT_NE(card, nullptr);
            card->Close();
            Advance(20.0);
            // The order matters in the comparison: a late reward is heard after the close, not
            // before it.
            const std::vector<std::string> expected =
                t.paid ? std::vector<std::string>{"hidden", "reward"} : std::vector<std::string>{"hidden"};
            EXPECT_EQ(heard(), expected);
            EXPECT_EQ(OnScreenAds::FullScreen(), nullptr);
        }
    }
}

TEST_F(AdScreenAnswersTest, AClickOnABannerStripIsHeardWhileTheStripIsShown) {
    ListenMax(MaxSdkCallbacks::Banner());
    MaxSdk::CreateBanner(test::kMaxBanner, max::BannerPosition::BottomCenter);
    MaxSdk::ShowBanner(test::kMaxBanner);
    Advance(1.0);
    ASSERT_EQ(OnScreenAds::Banners().size(), 1u);
    const auto maxStrip = OnScreenAds::Banners()[0];
    maxStrip->Click();
    StepFrames(1);
    EXPECT_EQ(heard(), std::vector<std::string>{"clicked"});
    MaxSdk::HideBanner(test::kMaxBanner);
    MaxSdk::ShowBanner(test::kMaxBanner);
    StepFrames(1);
    maxStrip->Click();  // the strip that was hidden: the one shown since is another
    StepFrames(1);
    EXPECT_EQ(heard().size(), 1u);
    OnScreenAds::Banners()[0]->Click();
    StepFrames(1);
    EXPECT_EQ(heard().size(), 2u);
    MaxSdk::DestroyBanner(test::kMaxBanner);

    Forget();
    levelplay::LevelPlayBannerAd banner(test::kLpBanner, levelplay::LevelPlayAdSize::BANNER,
                                        levelplay::LevelPlayBannerPosition::TopCenter, "", true, false);
    ListenLevelPlay(banner);
    banner.LoadAd();
    Advance(1.5);
    ASSERT_EQ(OnScreenAds::Banners().size(), 1u);
    const auto lpStrip = OnScreenAds::Banners()[0];
    EXPECT_EQ(lpStrip->edge(), BannerEdge::Top);
    lpStrip->Click();
    StepFrames(1);
    EXPECT_EQ(heard(), std::vector<std::string>{"clicked"});
    banner.DestroyAd();
    lpStrip->Click();
    Advance(1.0);
    EXPECT_EQ(heard().size(), 1u);
    EXPECT_FALSE(offThread());
}

TEST_F(AdScreenAnswersTest, MaxPaintsItsStripInTheBackgroundColourItWasGiven) {
    const max::Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    const max::Color red{1.0f, 0.0f, 0.0f, 0.5f};
    MaxSdk::CreateBanner(test::kMaxBanner, max::BannerPosition::BottomCenter);
    MaxSdk::SetBannerBackgroundColor(test::kMaxBanner, grey);
    MaxSdk::ShowBanner(test::kMaxBanner);
    Advance(1.0);
    ASSERT_EQ(OnScreenAds::Banners().size(), 1u);
    EXPECT_EQ(OnScreenAds::Banners()[0]->background(), (OnScreenColor{0.5f, 0.5f, 0.5f, 1.0f}));

    // A colour set while the strip is up changes it; a call that fails changes nothing.
    MaxSdk::SetBannerBackgroundColor(test::kMaxBanner, red);
    EXPECT_EQ(OnScreenAds::Banners()[0]->background(), (OnScreenColor{1.0f, 0.0f, 0.0f, 0.5f}));
    MaxSdk::simulation().ScriptNext("SetBannerBackgroundColor", script::Fails("no colours today"));
    EXPECT_THROW(MaxSdk::SetBannerBackgroundColor(test::kMaxBanner, grey), std::runtime_error);
    EXPECT_EQ(OnScreenAds::Banners()[0]->background(), (OnScreenColor{1.0f, 0.0f, 0.0f, 0.5f}));
    // Shown again after a hide, the strip keeps its colour.
    MaxSdk::HideBanner(test::kMaxBanner);
    MaxSdk::ShowBanner(test::kMaxBanner);
    StepFrames(1);
    ASSERT_EQ(OnScreenAds::Banners().size(), 1u);
    EXPECT_EQ(OnScreenAds::Banners()[0]->background(), (OnScreenColor{1.0f, 0.0f, 0.0f, 0.5f}));

    // A banner made anew starts without one, as do LevelPlay's.
    MaxSdk::CreateBanner(test::kMaxBanner, max::BannerPosition::BottomCenter);
    MaxSdk::ShowBanner(test::kMaxBanner);
    Advance(1.0);
    ASSERT_EQ(OnScreenAds::Banners().size(), 1u);
    EXPECT_EQ(OnScreenAds::Banners()[0]->background(), std::nullopt);
}

}  // namespace
}  // namespace platform::sdk
