/*
 * Checks how loaded ads are buffered per type, how the SDK to show is chosen from the recorded
 * load revenues, and how a load revenue is corrected after an earlier show. The buffer tests put
 * hand-made ads and null markers straight into the manager. The ranking tests go through the
 * loader and the simulated SDKs, so that revenue record, buffer entry and the SDK's own ready
 * state exist together. Buffers, records and SDK lists are static, so the order of calls within a
 * test matters. The last test works on ImpressionRevenue alone and needs no fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "mediation/AdPriorityManager.h"
#include "mediation/VORA_Loader.h"
#include "platform/core/Random.h"
#include "platform/sdk/ads/AdScript.h"
#include "tests/mediation/MediationFixture.h"

namespace vora {
namespace {

namespace script = platform::sdk::ads::script;
using platform::sdk::levelplay::LevelPlay;
using platform::sdk::max::MaxSdk;
constexpr auto I = VORA_Type::INTERSTITIAL;
constexpr auto R = VORA_Type::REWARDED_VIDEO;

// The wrapped SDK record keeps its default values, because the buffer tests depend only on which
// SDK an ad belongs to.
AdInfoPtr MaxAd() {
    return std::make_shared<AdInfo_MAX>(std::make_shared<platform::sdk::max::AdInfo>());
}
AdInfoPtr LpAd() {
    return std::make_shared<AdInfo_LEVELPLAY>(std::make_shared<platform::sdk::levelplay::LevelPlayAdInfo>());
}

bool Logged(platform::CaptureSink& log, const std::string& text) {
    return log.Contains(text);
}

class AdPriorityManagerTest : public test::MediationFixture {};

// The capacity is the number of SDKs listed for the type, here two. MAX's ad takes one place and
// its second ad is refused, so one entry is there when the null marker arrives. The marker takes
// the second place, and LevelPlay's late ad is then turned away.
TEST_F(AdPriorityManagerTest, BufferFillsWithOneAnswerPerSdkAndDropsWhatDoesNotFit) {
    for (const VORA_Type type : {I, R}) {
        SCOPED_TRACE(std::string(ToString(type)));
        UseBoth();
        const bool inter = type == I;
        EXPECT_TRUE(AdPriorityManager::IsBufferEmpty(type, false));  // absent counts as empty
        EXPECT_FALSE(AdPriorityManager::IsBufferFull(type, false));

        AdPriorityManager::Add(type, MaxAd());
        EXPECT_FALSE(AdPriorityManager::IsBufferFull(type, false));
        AdPriorityManager::Add(type, MaxAd());  // a second ad of MAX
        EXPECT_TRUE(
            Logged(log(), inter ? "can't add intertitial to loaded list because already contains one of "
                                  "the same SDK"
                                : "can't add rewarded_video to loaded list because already contains one"));
        AdPriorityManager::Add(type, nullptr);  // LevelPlay gave up: a marker fills the buffer
        EXPECT_TRUE(AdPriorityManager::IsBufferFull(type, false));
        AdPriorityManager::Add(type, LpAd());  // over capacity
        EXPECT_TRUE(Logged(log(), inter ? "trying add more interstitials than capacity"
                                        : "trying add more rewarded_video than capacity"));
        // This must be a reference to the manager's own list: the size is read again after Remove,
        // and a copy would still show two entries.
        const auto& buffer =
            inter ? AdPriorityManager::loaded_interstitials : AdPriorityManager::loaded_rewardedVideos;
        ASSERT_EQ(buffer->size(), 2u);

        // Remove keeps the marker; cleaning drops it.
        AdPriorityManager::Remove(type, VORA_SDKs::MAX);
        ASSERT_EQ(buffer->size(), 1u);
        EXPECT_EQ((*buffer)[0], nullptr);
        EXPECT_FALSE(AdPriorityManager::IsBufferEmpty(type, false));
        // With true the null entries are dropped before the buffer is judged, so a lone marker
        // reads as empty. With false, one line up, the same marker still holds its place.
        EXPECT_TRUE(AdPriorityManager::IsBufferEmpty(type, true));
        AdPriorityManager::Reset();
        log().Clear();
    }
}

TEST_F(AdPriorityManagerTest, AListThatShrankWhileEntriesRemainStillCountsAsFullAndTakesNoMore) {
    UseBoth();
    AdPriorityManager::Add(I, MaxAd());
    AdPriorityManager::Add(I, LpAd());
    // Two entries now stand against a capacity of one. Fullness therefore has to mean "at least
    // the capacity"; a test for equality would call this buffer not full and accept a third entry.
    Status::interstitialSDKs = {{VORA_SDKs::MAX}};
    EXPECT_TRUE(AdPriorityManager::IsBufferFull(I, false));
    AdPriorityManager::Add(I, nullptr);
    EXPECT_EQ(AdPriorityManager::loaded_interstitials->size(), 2u);
    EXPECT_TRUE(Logged(log(), "trying add more interstitials than capacity"));
}

TEST_F(AdPriorityManagerTest, WithoutAnSdkListAnAddIsCaughtAndTheBufferIsNeverFull) {
    // No SDK list has been set, so Add has no capacity to compare with. The error is caught and
    // logged inside Add: the caller sees no exception and the ad is not buffered.
    AdPriorityManager::Add(R, MaxAd());
    EXPECT_TRUE(Logged(log(), "CATCHED EXCEPTION!!! ->"));
    EXPECT_TRUE(Logged(log(), " something goes wrong in adding rewarded_video to loaded list!!!"));
    EXPECT_FALSE(AdPriorityManager::IsBufferFull(R, false));
    EXPECT_TRUE(AdPriorityManager::IsBufferEmpty(R, false));
}

TEST_F(AdPriorityManagerTest, RemoveOnAMissingBufferReportsAndStartsAnEmptyOne) {
    AdPriorityManager::Remove(I, VORA_SDKs::MAX);
    EXPECT_TRUE(
        Logged(log(), "VORA:AdPriorityManager-> SHOULD NEVER HAPPEN: loaded_interstitial list is null!!!"));
    // Remove leaves a present but empty list behind, so the optional can be dereferenced
    // afterwards.
    EXPECT_TRUE(AdPriorityManager::loaded_interstitials.has_value());
}

// Ranking depends on a revenue record, a buffered ad and an ad that is ready in the SDK. SetUp
// sets the SDK lists first, then creates the manager and initializes the SDKs, and listens last;
// the listening hub is what puts each loaded ad into the buffer.
class RankingWithReadyAdsTest : public test::MediationFixture {
protected:
    void SetUp() override {
        MediationFixture::SetUp();
        UseBoth();
        CreateManager();
        InitSdks();
        hub.Listen();
    }
    // Loads one interstitial from each SDK with the given load revenues, through the loader.
    void LoadBoth(std::optional<double> maxRevenue, std::optional<double> lpRevenue,
                  const char* lpNetwork = "ironSource") {
        // A missing revenue is scripted as a JSON null, not left out, so the key is present in
        // both cases.
        MaxSdk::simulation().ScriptNext(
            "LoadInterstitial",
            script::Fills({{"network", "AppLovin"},
                           {"loadRevenue", maxRevenue ? nlohmann::json(*maxRevenue) : nlohmann::json()}}));
        LevelPlay::simulation().ScriptNext(
            "InterstitialAd.LoadAd",
            script::Fills({{"network", lpNetwork},
                           {"loadRevenue", lpRevenue ? nlohmann::json(*lpRevenue) : nlohmann::json()}}));
        VORA_Loader::LoadInterstitial(VORA_SDKs::MAX);
        VORA_Loader::LoadInterstitial(VORA_SDKs::LEVELPLAY);
        Advance(1.5);
        // A full buffer shows that both loads were answered and buffered. A failed ASSERT returns
        // from this helper only, so the calling test would still go on.
        ASSERT_TRUE(AdPriorityManager::IsBufferFull(I, false));
    }
};

TEST_F(RankingWithReadyAdsTest, TheHighestFiniteLoadRevenueWinsAndATieGoesToTheFirstRecord) {
    LoadBoth(0.010, 0.020);
    EXPECT_EQ(AdPriorityManager::GetInterstitalSDKToShow(), VORA_SDKs::LEVELPLAY);
    // The cases below write into the live records. Buffer and ready state stay as LoadBoth left
    // them, so the revenue alone decides the result.
    auto& records = *AdPriorityManager::revenues_interstitial;
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[0].SDK(), VORA_SDKs::MAX);  // MAX answered first
    struct Case {
        const char* name;
        double maxRevenue;
        double lpRevenue;
        VORA_SDKs expected;
    };
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // A comparison with NaN is false, so a plain search for the maximum would keep a NaN that
    // comes first: 0.001 > NaN does not hold. Non-finite values must therefore rank below finite
    // ones, infinity included, although it compares greater than 0.001. If no value is finite, the
    // first record wins, as in a tie.
    const Case cases[] = {
        {"tie: first record", 0.01, 0.01, VORA_SDKs::MAX},
        {"higher second", 0.01, 0.02, VORA_SDKs::LEVELPLAY},
        {"higher first", 0.03, 0.02, VORA_SDKs::MAX},
        {"NaN first ranks last", kNaN, 0.001, VORA_SDKs::LEVELPLAY},
        {"NaN second ranks last", 0.001, kNaN, VORA_SDKs::MAX},
        {"infinite ranks last", kInf, 0.001, VORA_SDKs::LEVELPLAY},
        {"both NaN: first record", kNaN, kNaN, VORA_SDKs::MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        records[0].revenue_load = c.maxRevenue;
        records[1].revenue_load = c.lpRevenue;
        EXPECT_EQ(AdPriorityManager::GetInterstitalSDKToShow(), c.expected);
    }
}

TEST_F(RankingWithReadyAdsTest, ARecordWithoutABufferedAdDoesNotRank) {
    LoadBoth(0.030, 0.010);
    // By revenue alone MAX would win with 0.030 against 0.010. Once its ad has left the buffer,
    // the lower LevelPlay record has to be chosen.
    AdPriorityManager::Remove(I, VORA_SDKs::MAX);
    EXPECT_EQ(AdPriorityManager::GetInterstitalSDKToShow(), VORA_SDKs::LEVELPLAY);
}

TEST_F(RankingWithReadyAdsTest, ATopSdkThatIsNoLongerReadyGivesNoneThenTheRandomDrawPicksAmongReadySdks) {
    LoadBoth(0.020, 0.010);
    // MAX's ad is shown elsewhere (leaves the SDK), yet stays buffered: it ranks first but is not ready.
    MaxSdk::ShowInterstitial(*IDs::InterstitialAdUnit_MAX);
    // The ranking does not fall through to the next SDK: MAX leads with 0.020 but has no ready ad,
    // so the answer is NONE although LevelPlay could show. The random draw looks at ready SDKs
    // only, which leaves LevelPlay as the one candidate whatever the seed is.
    EXPECT_EQ(AdPriorityManager::GetInterstitalSDKToShow(), VORA_SDKs::NONE);
    platform::Random::Seed(7);
    EXPECT_EQ(AdPriorityManager::GetInterstitialRandomSDK(), VORA_SDKs::LEVELPLAY);

    // Both ready: the draw follows the seed, the same seed the same SDK.
    Advance(6.0);
    // The six seconds before this load let the shown MAX ad close, so that MAX can be filled again
    // and both SDKs are ready for the draw.
    VORA_Loader::LoadInterstitial(VORA_SDKs::MAX);
    Advance(1.0);
    platform::Random::Seed(7);
    const VORA_SDKs first = AdPriorityManager::GetInterstitialRandomSDK();
    platform::Random::Seed(7);
    EXPECT_EQ(AdPriorityManager::GetInterstitialRandomSDK(), first);
    // Which SDK the seed picks is left open; the test asks only for a repeatable draw that finds
    // one.
    EXPECT_NE(first, VORA_SDKs::NONE);
}

TEST_F(RankingWithReadyAdsTest, MarkersOnlyGiveNoneWithTheWarning) {
    // MAX has a revenue record for rewarded video, but both places in the buffer are taken by null
    // markers, so no ad stands behind the record.
    AdPriorityManager::Register_Revenue_OnLoad(VORA_SDKs::MAX, 0.01, R, "AppLovin");
    AdPriorityManager::Add(R, nullptr);
    AdPriorityManager::Add(R, nullptr);
    EXPECT_EQ(AdPriorityManager::GetRewardedVideoSDKToShow(), VORA_SDKs::NONE);
    EXPECT_TRUE(Logged(log(),
                       "VORA:AdPriorityManager-> unable to find rewarded_video SDK to prioritize[ "
                       "GetHighestRevenueSDK() Method]"));
    EXPECT_EQ(AdPriorityManager::GetRewardedVideoRandomSDK(), VORA_SDKs::NONE);
    EXPECT_TRUE(AdPriorityManager::IsBufferEmpty(R, true));
}

TEST_F(RankingWithReadyAdsTest, RemoveUnReadyAdDropsTheAdAndItsListenersAndTheLevelPlayObject) {
    LoadBoth(0.01, 0.02);
    ASSERT_NE(VORA_Loader::levelplay_interstitialAd, nullptr);
    // Showing the object directly, past the manager, uses up the ad in the SDK while its entry
    // stays in the buffer.
    VORA_Loader::levelplay_interstitialAd->ShowAd();  // no longer ready in the SDK
    AdPriorityManager::RemoveUnReadyAd(I);
    EXPECT_FALSE(AdPriorityManager::ContainsAdWithSDK(I, VORA_SDKs::LEVELPLAY));
    EXPECT_TRUE(AdPriorityManager::ContainsAdWithSDK(I, VORA_SDKs::MAX));
    // The loader's pointer goes together with the entry. MAX has no such object to clear, since
    // its ads are addressed by ad unit id.
    EXPECT_EQ(VORA_Loader::levelplay_interstitialAd, nullptr);
}

// The correction is the relative gap between a load and its show: 0.010 loaded and 0.015 shown
// give 50 percent, so the next load of 0.020 counts as 0.020 * 1.5 = 0.030. For LevelPlay both the
// shown and the newly loaded network must be Google's, and "AdMob" and "Google AdMob" both count
// as that. For GOOGLE the network name plays no part.
TEST(ImpressionRevenueTest, AGoogleServedShowCorrectsTheNextGoogleServedLoad) {
    struct Case {
        const char* name;
        VORA_SDKs sdk;
        const char* showNetwork;
        const char* nextLoadNetwork;
        double expectedLoad;
        double expectedPerc;
    };
    const Case cases[] = {
        {"LevelPlay AdMob", VORA_SDKs::LEVELPLAY, "AdMob", "Google AdMob", 0.030, 50.0},
        {"next load through another network", VORA_SDKs::LEVELPLAY, "AdMob", "ironSource", 0.020, 0.0},
        {"show not Google-served", VORA_SDKs::LEVELPLAY, "ironSource", "AdMob", 0.020, 0.0},
        {"MAX is never corrected", VORA_SDKs::MAX, "Google AdMob", "Google AdMob", 0.020, 0.0},
        {"GOOGLE always is", VORA_SDKs::GOOGLE, "x", "y", 0.030, 50.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0.010 is the load revenue of the ad that is shown next. Each case gets its own
        // object, so a correction cannot carry over.
        ImpressionRevenue r(c.sdk, 0.010);
        r.SetOnShowedRevenue(0.015, std::string(c.showNetwork));
        r.SetOnLoadRevenue(0.020, std::string(c.nextLoadNetwork));
        EXPECT_NEAR(r.GetRevOnLoad(), c.expectedLoad, 1e-12);
        EXPECT_NEAR(r.percDifferenceBeetwenShowAndLoad, c.expectedPerc, 1e-9);
        // The reported revenue is kept beside the corrected one: it is 0.020 even where
        // GetRevOnLoad gives 0.030.
        EXPECT_DOUBLE_EQ(r.revenue_onLoad_prevAD_fromSDK, 0.020);
    }
    // Before any Google-served show a Google-served load is not corrected; none is no network.
    ImpressionRevenue fresh(VORA_SDKs::LEVELPLAY, 0.010);
    fresh.SetOnLoadRevenue(0.020, std::string("AdMob"));
    EXPECT_DOUBLE_EQ(fresh.GetRevOnLoad(), 0.020);
    // Without a network name the show does not count as Google-served, so its 0.5 is not stored.
    fresh.SetOnShowedRevenue(0.5, std::nullopt);
    EXPECT_DOUBLE_EQ(fresh.revenue_show, 0.0);
}

}  // namespace
}  // namespace vora
