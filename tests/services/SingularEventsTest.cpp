/*
 * Checks how raised event channels become Singular events, and how a purchase becomes one Singular
 * call followed by one GameAnalytics call. The channel tests seed stored counters, ad data and
 * play time, build the service with MakeEvents, step a frame, raise a channel, then read back the
 * recorded calls and the counters. The purchase tests call the static SendIAPEvent and need no
 * service object. The event log grows over a test, so tests clear it before the calls they want to
 * look at alone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "mediation/AdDataManager.h"
#include "platform/assets/EventChannel.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/singular/Singular.h"
#include "platform/sdk/store/Product.h"
#include "platform/storage/SecurePrefs.h"
#include "services/CV_CumulativePlaytime.h"
#include "services/CV_SingularEvents.h"
#include "tests/support/EngineFixture.h"

namespace cv {
namespace {

using platform::GameObject;
using platform::LogSeverity;
using platform::SecurePrefs;
using platform::sdk::EventLog;
using platform::sdk::gameanalytics::GameAnalytics;
using platform::sdk::singular::SingularSDK;
using platform::sdk::store::Decimal;
using platform::sdk::store::Product;

class SingularEvents : public platform::test::EngineFixture {
protected:
    // The ad data is static, so it is filled anew for each test, after the base fixture has set
    // up. The three values come back in the expected strings as interstitial_views=3,
    // rewarded_views=12 and ltv=0.1.
    void SetUp() override {
        EngineFixture::SetUp();
        vora::AdData data;
        data.PayingInterstitialCount = 3;
        data.PayingRewardedVideoCount = 12;
        data.PlayerLTV = 0.1f;
        vora::AdDataManager::adData = data;
    }
    // The events' service on a persistent object, bound to the two channels, started.
    CV_SingularEvents& MakeEvents(bool withPlaytime = true) {
        // The stored 100 is the base that this run's play time is added to. Pass false when a
        // play-time service already exists or when a test wants none.
        if (withPlaytime) {
            SecurePrefs::SetFloat("cumulative_Timer", 100.0f);
            GameObject::Create("Playtime").AddComponent<CV_CumulativePlaytime>();
        }
        GameObject& object = GameObject::Create("Singular");
        // A component whose channels are unset registers no handlers, as the Unbound object
        // further down shows, so both fields are filled while this scope is still open.
        platform::BuildScope scope;
        auto& events = object.AddComponent<CV_SingularEvents>();
        events.SNG_ACH_Unlocked = &achievement;
        events.SNG_LVL_Completed = &level;
        return events;
    }
    // Singular's events as "name attr=value ...".
    static std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& e : EventLog::Events(SingularSDK::kSdkName)) {
            // Purchases are logged under another call name and are skipped here. Attributes are
            // joined in the order they were recorded, so comparing whole lines checks their order
            // as well as their values.
            if (e.call != "Event") {
                continue;
            }
            std::string line = e.args["name"].get<std::string>();
            for (const auto& pair : e.args["attributes"]) {
                line += " " + pair[0].get<std::string>() + "=" + pair[1].get<std::string>();
            }
            out.push_back(line);
        }
        return out;
    }

    // The service is handed the addresses of these channels, so they must outlive it. As fixture
    // members they last beyond TearDown, and stay the same objects when a test runs TearDown and
    // SetUp itself.
    platform::VoidEventChannel achievement{"SNG_ACH_Unlocked"};
    platform::VoidEventChannel level{"SNG_LVL_Completed"};
};

TEST_F(SingularEvents, LevelEventsCountFromOneWithThePlayersValue) {
    MakeEvents();
    StepFrames(1);
    // The frame just stepped already counted as play, so its length is taken off to land on 5 s in
    // total and time=105.
    Advance(5.0 - kFrameDelta);  // 5 s of play on top of the stored 100
    EventLog::Clear();
    level.Raise();
    level.Raise();
    EXPECT_EQ(Events(), (std::vector<std::string>{
                            "sng_level_achieved sng_attr_level=1 interstitial_views=3 rewarded_views=12 "
                            "ltv=0.1 time=105",
                            "sng_level_achieved sng_attr_level=2 interstitial_views=3 rewarded_views=12 "
                            "ltv=0.1 time=105",
                        }));
    // The store holds the next level to report, not the last one sent: with nothing stored, two
    // raises send 1 and 2 and leave 3.
    EXPECT_EQ(SecurePrefs::GetInt("CV_SNG_currentLevel"), 3);
    EXPECT_TRUE(log().Contains(LogSeverity::Message, "CV_SingularEvents: SENT LEVEL COMPLETE:1"));
}

TEST_F(SingularEvents, TheLevelCounterGoesOnFromWhereTheLastRunLeftIt) {
    SecurePrefs::SetInt("CV_SNG_currentLevel", 41);
    MakeEvents();
    StepFrames(1);
    level.Raise();
    ASSERT_EQ(Events().size(), 1u);
    // The trailing space ends the number, so a level such as 410 would not pass for 41.
    EXPECT_TRUE(Events()[0].starts_with("sng_level_achieved sng_attr_level=41 "));
    EXPECT_EQ(SecurePrefs::GetInt("CV_SNG_currentLevel"), 42);
}

TEST_F(SingularEvents, EveryFifthUnlockUpToTheFiftiethSendsAMilestoneFirst) {
    struct Case {
        int storedBefore;
        std::vector<std::string> names;
    };
    // Each case gives the count before the unlock. A stored 4 becomes 5 and earns cv_milestone_01,
    // and 49 becomes 50 and earns cv_milestone_10, but 54 becomes 55, past the last milestone.
    const Case cases[] = {
        {3, {"sng_achievement_unlocked"}},  {4, {"cv_milestone_01", "sng_achievement_unlocked"}},
        {5, {"sng_achievement_unlocked"}},  {49, {"cv_milestone_10", "sng_achievement_unlocked"}},
        {54, {"sng_achievement_unlocked"}},
    };
    MakeEvents();
    StepFrames(1);
    for (const Case& c : cases) {
        const int n = c.storedBefore + 1;
        SCOPED_TRACE(n);
        // The count is replaced under a running service, which works because the handler reads it
        // from the store at each raise.
        SecurePrefs::SetInt("KEY_ach_unlocked", c.storedBefore);
        EventLog::Clear();
        achievement.Raise();
        const auto events = Events();
        ASSERT_EQ(events.size(), c.names.size());
        for (size_t i = 0; i < events.size(); ++i) {
            // Both carry the count; the level is reported, not advanced.
            EXPECT_TRUE(events[i].starts_with(c.names[i] + " sng_attr_level=1 sng_attr_achievement_id=" +
                                              std::to_string(n) + " interstitial_views=3 "))
                << events[i];
        }
        EXPECT_EQ(SecurePrefs::GetInt("KEY_ach_unlocked"), n);
    }
    // The default of -1 tells a key that was never written from a stored number: unlocks report
    // level 1 without saving it.
    EXPECT_EQ(SecurePrefs::GetInt("CV_SNG_currentLevel", -1), -1);
    // The whole table of milestones.
    for (int n = 0; n <= 60; ++n) {
        // The inner choice adds the leading zero below 50: 45 gives cv_milestone_09 and 50 gives
        // cv_milestone_10. Zero is a multiple of five too, so the lower bound is what keeps it
        // nameless.
        const std::string expected =
            n >= 5 && n <= 50 && n % 5 == 0
                ? (n < 50 ? "cv_milestone_0" : "cv_milestone_") + std::to_string(n / 5)
                : "";
        EXPECT_EQ(CV_SingularEvents::MilestoneName(n), expected) << n;
    }
}

// At the top of 32 bits the counters stay there rather than wrapping to a negative count.
TEST_F(SingularEvents, CountersAtTheTopOfTheRangeStayThere) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    SecurePrefs::SetInt("CV_SNG_currentLevel", kMax);
    SecurePrefs::SetInt("KEY_ach_unlocked", kMax);
    MakeEvents();
    StepFrames(1);
    level.Raise();
    achievement.Raise();
    EXPECT_EQ(SecurePrefs::GetInt("CV_SNG_currentLevel"), kMax);
    EXPECT_EQ(SecurePrefs::GetInt("KEY_ach_unlocked"), kMax);
    const auto events = Events();
    // One level event and one unlock: a count this far past fifty brings no milestone.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[1].find("sng_attr_achievement_id=" + std::to_string(kMax)), std::string::npos);
}

// Without the ad data or the play-time service the events still go out, with "0" where the missing
// value would be, and an error says what was missing.
TEST_F(SingularEvents, MissingAdDataOrPlayTimeIsAnErrorAndReadsAsZero) {
    struct Case {
        const char* name;
        bool adData, playtime;
        std::string values;
        size_t errors;
    };
    // Each missing source costs one error, so lacking both gives two. The value "time=100." stops
    // at the point because the stepped frame adds a fraction of a second to the stored 100.
    const Case cases[] = {
        {"neither", false, false, "interstitial_views=0 rewarded_views=0 ltv=0 time=0", 2},
        {"no ad data", false, true, "interstitial_views=0 rewarded_views=0 ltv=0 time=100.", 1},
        {"no play time", true, false, "interstitial_views=3 rewarded_views=12 ltv=0.1 time=0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restarting the fixture removes the previous case's service and puts back the ad data it
        // may have reset, so the reset below has to follow SetUp.
        TearDown();
        SetUp();
        if (!c.adData) {
            vora::AdDataManager::adData.reset();
        }
        MakeEvents(c.playtime);
        StepFrames(1);
        // Cleared after the frame, so the error count covers the raise alone.
        log().Clear();
        level.Raise();
        ASSERT_EQ(Events().size(), 1u);
        EXPECT_TRUE(Events()[0].starts_with("sng_level_achieved sng_attr_level=1 " + c.values))
            << Events()[0];
        EXPECT_EQ(log().Count(LogSeverity::Error), c.errors);
        EXPECT_EQ(log().Contains(LogSeverity::Error, "CV_SingularEvents: no ad data"), !c.adData);
        EXPECT_EQ(log().Contains(LogSeverity::Error, "CV_SingularEvents: no play-time instance"),
                  !c.playtime);
    }
}

TEST_F(SingularEvents, ALaterCopyDestroysItselfAndStaysSilentUntilItIsGone) {
    auto& first = MakeEvents();
    StepFrames(1);
    auto& copy = MakeEvents(false);
    // Taken while the copy is alive. The plain reference must not be used once the frame has
    // destroyed the object, but this one can still be asked whether it is gone.
    const platform::Ref<GameObject> copyObject = copy.gameObject().ref();
    // Registered at once, destroyed only at the end of the frame in which it starts.
    level.Raise();
    EXPECT_EQ(Events().size(), 1u);
    StepFrames(1);
    EXPECT_TRUE(copyObject.destroyed());
    EXPECT_EQ(CV_SingularEvents::instance.get(), &first);
    // One handler per channel means the copy left none behind and did not take the first service's
    // registration with it.
    EXPECT_EQ(level.handlerCount(), 1u);
    EXPECT_EQ(achievement.handlerCount(), 1u);
    EventLog::Clear();
    level.Raise();
    EXPECT_EQ(Events().size(), 1u);
}

TEST_F(SingularEvents, HandlersAreRegisteredOnlyWhileEnabled) {
    auto& events = MakeEvents();
    StepFrames(1);
    events.SetEnabled(false);
    level.Raise();
    achievement.Raise();
    EXPECT_TRUE(Events().empty());
    // Enabling registers the handlers again at once; no frame is stepped before the next raise.
    events.SetEnabled(true);
    level.Raise();
    EXPECT_EQ(Events().size(), 1u);

    // A copy without channels registers nothing.
    GameObject::Create("Unbound").AddComponent<CV_SingularEvents>();
    EXPECT_EQ(level.handlerCount(), 1u);
}

// ---- purchase report --------------------------------------------------------------------------------

Product Pack(const char* id, const char* price) {
    // The price must be valid decimal text, since the parse result is dereferenced unchecked. The
    // prefixed store ID, not the bare one, is what analytics receives as itemId.
    Product product;
    product.definition.id = id;
    product.definition.storeSpecificId = std::string("com.slicefit.puzzle.") + id;
    product.metadata.localizedPrice = *Decimal::Parse(price);
    product.metadata.isoCurrencyCode = "USD";
    product.metadata.localizedPriceString = std::string("$") + price;
    return product;
}

// Cents are counted in decimal: a binary double makes 0.29 * 100 come out as 28.999...
TEST_F(SingularEvents, APurchaseReportsThePriceInCentsComputedInDecimal) {
    // The last price shows that a part of a cent is dropped, not rounded: 4.999 is 499.9 cents and
    // is reported as 499.
    const std::pair<const char*, int> prices[] = {
        {"0.99", 99}, {"17.99", 1799}, {"0.29", 29}, {"4.999", 499}};
    for (const auto& [price, cents] : prices) {
        SCOPED_TRACE(price);
        EventLog::Clear();
        CV_SingularEvents::SendIAPEvent(Pack("cou_XS", price), "coupons", false);
        const auto sent = EventLog::Events();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].sdk + " " + sent[0].call, "singular InAppPurchase");
        EXPECT_EQ(sent[0].args["name"], "cv_iap");
        // Singular gets the price as the decimal text itself; the conversion to cents applies to
        // the analytics amount.
        EXPECT_EQ(sent[0].args["price"], price);
        EXPECT_EQ(sent[0].args["isRestored"], false);
        EXPECT_EQ(sent[0].args["attributes"].size(), 0u);
        // Comparing the dumped text also pins the key order and rules out extra fields.
        EXPECT_EQ(sent[1].args.dump(),
                  "{\"currency\":\"USD\",\"amount\":" + std::to_string(cents) +
                      ",\"itemType\":\"coupons\",\"itemId\":\"com.slicefit.puzzle.cou_XS\","
                      "\"cartType\":\"gameplay\"}");
    }
}

TEST_F(SingularEvents, APriceBeyondThirtyTwoBitsIsAnErrorAndSaturates) {
    // 30000000 makes 3000000000 cents, above the 32-bit limit of 2147483647. The event still goes
    // out, with the limit as its amount.
    CV_SingularEvents::SendIAPEvent(Pack("cou_XL", "30000000"), "coupons", false);
    const auto ga = EventLog::Events(GameAnalytics::kSdkName);
    ASSERT_EQ(ga.size(), 1u);
    EXPECT_EQ(ga[0].args["amount"], std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "CV_SingularEvents: the price of cou_XL (30000000)"));
}

// A retry after a failed business event sends only that: the purchase event went out already.
TEST_F(SingularEvents, ARetrySendsOnlyWhatFailed) {
    const Product pack = Pack("cou_S", "1.99");
    // The caller owns this record and passes the same one to every attempt; its two flags tell a
    // retry which half is already done.
    CV_SingularEvents::IAPReport report;
    GameAnalytics::failures().Fail(GameAnalytics::Call::Business, "offline");
    EXPECT_THROW(CV_SingularEvents::SendIAPEvent(pack, "coupons", false, report), std::runtime_error);
    EXPECT_TRUE(report.singularSent);
    EXPECT_FALSE(report.analyticsSent);
    GameAnalytics::failures().Succeed(GameAnalytics::Call::Business);
    CV_SingularEvents::SendIAPEvent(pack, "coupons", false, report);
    CV_SingularEvents::SendIAPEvent(pack, "coupons", false, report);  // all done: nothing more
    EXPECT_EQ(EventLog::Events(SingularSDK::kSdkName).size(), 1u);
    const auto ga = EventLog::Events(GameAnalytics::kSdkName);
    // The failed attempt is logged as well, with its error, so two entries are one failure and one
    // success. The third call added none.
    ASSERT_EQ(ga.size(), 2u);
    EXPECT_EQ(ga[0].error, "offline");
    EXPECT_TRUE(ga[1].error.empty());

    // A failed purchase event leaves both for the retry.
    CV_SingularEvents::IAPReport fresh;
    // Singular is called first, so its failure throws before analytics is tried, and the analytics
    // count below stays at two.
    SingularSDK::failures().Fail(SingularSDK::Call::InAppPurchase, "offline");
    EXPECT_THROW(CV_SingularEvents::SendIAPEvent(pack, "coupons", false, fresh), std::runtime_error);
    EXPECT_FALSE(fresh.singularSent);
    EXPECT_FALSE(fresh.analyticsSent);
    EXPECT_EQ(EventLog::Events(GameAnalytics::kSdkName).size(), 2u);
}

}  // namespace
}  // namespace cv
