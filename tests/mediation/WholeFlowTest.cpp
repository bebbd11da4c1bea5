#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mediation/AdPriorityManager.h"
#include "mediation/Status.h"
#include "mediation/VORA_Listeners.h"
#include "mediation/VORA_Manager.h"
#include "platform/sdk/EventLog.h"
#include "tests/mediation/FlowFixture.h"

namespace vora {
namespace {

namespace script = platform::sdk::ads::script;
using platform::sdk::EventLog;
using platform::sdk::OnScreenAds;
using platform::sdk::levelplay::LevelPlay;
using platform::sdk::max::MaxSdk;
using RS = VORA_RequestStatus;

class WholeFlowTest : public test::FlowFixture {};

std::size_t IndexOf(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

TEST_F(WholeFlowTest, ChainLoadsShowsTheBestPaidFirstRefillsTheClosingSdkAndReloadsAfterTheCooldown) {
    // LevelPlay's interstitial pays more than MAX's: it is shown first.
    MaxSdk::simulation().ScriptNext("LoadInterstitial",
                                    script::Fills({{"network", "Google AdMob"}, {"loadRevenue", 0.010}}));
    LevelPlay::simulation().ScriptNext("InterstitialAd.LoadAd",
                                       script::Fills({{"network", "ironSource"}, {"loadRevenue", 0.020}}));
    VORA_Manager& m = Started();
    Run(4.0);

    // MAX initialised before LevelPlay was asked; the initialisation ended once, through the listeners.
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

}  // namespace
}  // namespace vora
