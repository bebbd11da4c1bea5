/*
 * Checks which reports CV_Analytics::AdImpression sends to Firebase and Singular for an ad record,
 * and what it logs when it cannot send one. Helpers build MAX and LevelPlay records, with or
 * without the SDK's own data, and the tests compare the calls captured in EventLog with expected
 * text. The Firebase flag, the event log and the injected failures are static state shared between
 * cases, so the loops set or clear what they depend on before each call. Where both services are
 * reached, Firebase comes before Singular, and the expected lists rely on that order.
 */
#include <gtest/gtest.h>

#include <any>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mediation/VORA_AdInfo.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/firebase/FirebaseAnalytics.h"
#include "platform/sdk/singular/Singular.h"
#include "services/CV_Analytics.h"
#include "services/CV_FirebaseInit.h"
#include "tests/support/EngineFixture.h"

namespace cv {
namespace {

using platform::LogSeverity;
using platform::sdk::EventLog;
using platform::sdk::firebase::FirebaseAnalytics;
using platform::sdk::singular::SingularSDK;
using vora::VORA_SDKs;
using vora::VORA_Type;

// A record of an SDK that has no impression reports.
class OtherSdkInfo final : public vora::VORA_AdInfo {
public:
    explicit OtherSdkInfo(VORA_SDKs sdk) : sdk_(sdk) {}
    VORA_SDKs SDK() const override { return sdk_; }
    // A network and a revenue are supplied on purpose: the cases using this class expect no
    // report, so the SDK value alone must rule it out.
    std::optional<std::string> GetAdNetwork() const override { return "AdMob"; }
    double GetAdRevenue() const override { return 0.5; }
    std::any GetNativeAdObject() const override { return std::any(); }

private:
    VORA_SDKs sdk_;
};

vora::AdInfoPtr MaxInfo(bool withRecord) {
    if (!withRecord) {
        // The info object itself exists and only the SDK record inside it is null. That leads to a
        // warning, unlike a null info pointer, which leads to an error.
        return std::make_shared<vora::AdInfo_MAX>(nullptr);
    }
    platform::sdk::max::AdInfo record;
    record.AdUnitIdentifier = "max-unit";
    record.AdFormat = "interstitial";
    record.NetworkName = "Pangle";
    record.Revenue = 0.0125;
    return std::make_shared<vora::AdInfo_MAX>(std::make_shared<const platform::sdk::max::AdInfo>(record));
}

// The revenue is optional so that a case can leave it out. It is ignored when withRecord is false,
// because no record is built to hold it.
vora::AdInfoPtr LevelPlayInfo(bool withRecord, std::optional<double> revenue) {
    if (!withRecord) {
        return std::make_shared<vora::AdInfo_IRONSOURCE_IMPRESSION>(nullptr);
    }
    platform::sdk::levelplay::ImpressionData record;
    record.adNetwork = "unity";
    record.instanceName = "Bidding";
    record.adUnit = "rewarded_video";
    record.instanceId = "4021";
    record.auctionId = "auction-7";
    record.placement = "undo";
    record.revenue = revenue;
    return std::make_shared<vora::AdInfo_IRONSOURCE_IMPRESSION>(
        std::make_shared<const platform::sdk::levelplay::ImpressionData>(record));
}

class AdImpression : public platform::test::EngineFixture {
protected:
    // Each SDK event as "sdk call args".
    static std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (const auto& e : EventLog::Events()) {
            // A failed call stays in the event log with its error, and the " !" suffix makes it
            // differ from the expected text. An exact match therefore also proves that the call
            // succeeded.
            out.push_back(e.sdk + " " + e.call + " " + e.args.dump() +
                          (e.error.empty() ? "" : " !" + e.error));
        }
        return out;
    }
    std::vector<std::string> Lines(LogSeverity severity) { return log().Texts(severity); }
};

// The comparison is on the dumped text, so the order of the keys counts: the MAX report puts value
// before currency, the LevelPlay one currency before value. "collected" is false here whichever
// way the test sets the Firebase flag.
const std::string kMaxFirebase =
    R"(firebase LogEvent {"name":"ad_impression","parameters":{"ad_platform":"AppLovin","ad_source":"Pangle",)"
    R"("ad_unit_name":"max-unit","ad_format":"interstitial","value":0.0125,"currency":"USD"},"collected":false})";
const std::string kMaxSingular =
    R"(singular AdRevenue {"adPlatform":"AppLovin","currency":"USD","revenue":0.0125,"networkName":"Pangle",)"
    R"("adType":"interstitial"})";
const std::string kLevelPlayFirebase =
    R"(firebase LogEvent {"name":"ad_impression","parameters":{"ad_platform":"ironSource","ad_source":"unity",)"
    R"("ad_unit_name":"Bidding","ad_format":"rewarded_video","currency":"USD","value":0.004},"collected":false})";
// The revenue is passed as text because it must match the JSON dump exactly, for example "0.0" and
// not "0".
std::string LevelPlaySingular(const std::string& revenue) {
    return R"(singular AdRevenue {"adPlatform":"IronSource","currency":"USD","revenue":)" + revenue +
           R"(,"networkName":"unity","adType":"rewarded_video","adUnitId":"4021","adUnitName":"Bidding",)"
           R"("impressionId":"auction-7","adPlacementName":"undo"})";
}

// SDK x Firebase set up x the SDK's record with revenue, without revenue, or missing.
TEST_F(AdImpression, SendsByTheRecordsSdkWhatItsRecordAndTheFirebaseStateAllow) {
    // sent lists the expected calls in the order they are made. An empty list in sent, warnings or
    // errors is a check as well: nothing of that kind may appear.
    struct Case {
        const char* name;
        vora::AdInfoPtr info;
        bool firebaseReady;
        std::vector<std::string> sent;
        std::vector<std::string> warnings;
        std::vector<std::string> errors;
    };
    const std::string maxMissing = "Impossible to send MaxSdk impression -> impresionData == null!!!";
    const std::string levelPlayMissing =
        "Impossible to send LevelPlay impression -> impresionData == null!!!";
    const std::string noRevenue =
        "Error on sending levelplay impression to firebase: Exception -> the impression data carries no "
        "revenue";
    // For LevelPlay the flag decides whether Firebase is tried, so a record without revenue gives
    // an error only when Firebase is on, while Singular receives 0.0 either way. A record of
    // another SDK, or of none, passes without a report or a log line.
    const Case cases[] = {
        // MAX's own record always carries a revenue; Firebase hears it whether set up or not.
        {"max, firebase off", MaxInfo(true), false, {kMaxFirebase, kMaxSingular}, {}, {}},
        {"max, firebase on", MaxInfo(true), true, {kMaxFirebase, kMaxSingular}, {}, {}},
        {"max, no record, firebase off", MaxInfo(false), false, {}, {maxMissing}, {}},
        {"max, no record, firebase on", MaxInfo(false), true, {}, {maxMissing}, {}},
        {"levelplay, firebase off", LevelPlayInfo(true, 0.004), false, {LevelPlaySingular("0.004")}, {}, {}},
        {"levelplay, firebase on",
         LevelPlayInfo(true, 0.004),
         true,
         {kLevelPlayFirebase, LevelPlaySingular("0.004")},
         {},
         {}},
        {"levelplay, no revenue, firebase off",
         LevelPlayInfo(true, std::nullopt),
         false,
         {LevelPlaySingular("0.0")},
         {},
         {}},
        {"levelplay, no revenue, firebase on",
         LevelPlayInfo(true, std::nullopt),
         true,
         {LevelPlaySingular("0.0")},
         {},
         {noRevenue}},
        {"levelplay, no record, firebase off",
         LevelPlayInfo(false, 0.004),
         false,
         {},
         {levelPlayMissing},
         {}},
        {"levelplay, no record, firebase on", LevelPlayInfo(false, 0.004), true, {}, {levelPlayMissing}, {}},
        {"google, firebase off", std::make_shared<OtherSdkInfo>(VORA_SDKs::GOOGLE), false, {}, {}, {}},
        {"google, firebase on", std::make_shared<OtherSdkInfo>(VORA_SDKs::GOOGLE), true, {}, {}, {}},
        {"null, firebase off", std::make_shared<OtherSdkInfo>(VORA_SDKs::NONE), false, {}, {}, {}},
        {"null, firebase on", std::make_shared<OtherSdkInfo>(VORA_SDKs::NONE), true, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both logs are emptied for each case, since the checks below compare whole lists and
        // would otherwise see entries from the case before.
        EventLog::Clear();
        log().Clear();
        CV_FirebaseInit::isFirebaseAnalyticsInitialized = c.firebaseReady;
        // The type is INTERSTITIAL for each case, yet the LevelPlay reports expect
        // "rewarded_video". Their ad type comes from the record's adUnit, not from this argument.
        CV_Analytics::AdImpression(c.info, VORA_Type::INTERSTITIAL);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Lines(LogSeverity::Warning), c.warnings);
        EXPECT_EQ(Lines(LogSeverity::Error), c.errors);
        EXPECT_TRUE(Lines(LogSeverity::Message).empty());
    }
}

TEST_F(AdImpression, MaxAdTypeFollowsTheImpressionsTypeAndAMissingInfoIsAnError) {
    const std::pair<VORA_Type, const char*> types[] = {
        {VORA_Type::BANNER, "banner"},
        {VORA_Type::INTERSTITIAL, "interstitial"},
        {VORA_Type::REWARDED_VIDEO, "rewarded_video"},
    };
    for (const auto& [type, text] : types) {
        SCOPED_TRACE(text);
        EventLog::Clear();
        // The record's own AdFormat stays "interstitial" through the loop, so the changing text in
        // adType can only come from the type argument.
        CV_Analytics::AdImpression(MaxInfo(true), type);
        const auto sent = EventLog::Events(SingularSDK::kSdkName);
        // Stops the test before sent[0] is read if Singular was not called exactly once.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].args["adType"], text);
    }

    EventLog::Clear();
    CV_Analytics::AdImpression(nullptr, VORA_Type::BANNER);
    EXPECT_TRUE(Sent().empty());
    // The fixture's log is not cleared in this test, so a single error line also shows that the
    // three sends above logged none.
    EXPECT_EQ(Lines(LogSeverity::Error),
              std::vector<std::string>{"CAN'T SEND AD IMPRESSION: VORA_AdInfo parameter is null!!!"});
}

// A network that did not say who it was, and a revenue that is not a number, still give both services
// a well-formed report.
TEST_F(AdImpression, MissingNetworkAndNonFiniteRevenueAreReportedSafely) {
    // NetworkName is left unset. Firebase then gets an empty ad_source, while the Singular report
    // omits networkName altogether.
    platform::sdk::max::AdInfo maxRecord;
    maxRecord.AdUnitIdentifier = "max-unit";
    maxRecord.AdFormat = "banner";
    // JSON has no form for NaN, so both services are expected to receive 0.0 in its place.
    maxRecord.Revenue = std::numeric_limits<double>::quiet_NaN();
    // The Firebase flag is not set before this call because a MAX record is reported to Firebase
    // whatever its value.
    CV_Analytics::AdImpression(
        std::make_shared<vora::AdInfo_MAX>(std::make_shared<const platform::sdk::max::AdInfo>(maxRecord)),
        VORA_Type::BANNER);
    auto sent = EventLog::Events();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].args["parameters"]["ad_source"], "");
    EXPECT_EQ(sent[0].args["parameters"]["value"], 0.0);
    EXPECT_EQ(sent[1].args.dump(),
              R"({"adPlatform":"AppLovin","currency":"USD","revenue":0.0,"adType":"banner"})");

    EventLog::Clear();
    CV_FirebaseInit::isFirebaseAnalyticsInitialized = true;
    // An infinite revenue is treated differently here: the Firebase send ends in a logged error
    // and leaves no event, while Singular still gets a report with 0.0. That is why one event is
    // expected and not two.
    CV_Analytics::AdImpression(LevelPlayInfo(true, std::numeric_limits<double>::infinity()),
                               VORA_Type::REWARDED_VIDEO);
    sent = EventLog::Events();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].call, "AdRevenue");
    EXPECT_EQ(sent[0].args["revenue"], 0.0);
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "Error on sending levelplay impression to firebase: "));
}

// Each send stands alone: one service failing neither stops the other nor leaves the call.
TEST_F(AdImpression, AFailingSendIsLoggedAndTheOtherServiceStillHearsIt) {
    // error is the one line the failing send must log, and stillSent is the call name of the
    // service that must succeed.
    struct Case {
        const char* name;
        vora::AdInfoPtr info;
        bool failFirebase;
        std::string error;
        std::string stillSent;
    };
    const Case cases[] = {
        {"max, firebase fails", MaxInfo(true), true,
         "Error on sending MaxSdk impression to firebase: Exception -> offline", "AdRevenue"},
        {"max, singular fails", MaxInfo(true), false,
         "Error on sending MaxSdk impression to Singular: Exception -> offline", "LogEvent"},
        {"levelplay, firebase fails", LevelPlayInfo(true, 0.004), true,
         "Error on sending levelplay impression to firebase: Exception -> offline", "AdRevenue"},
        {"levelplay, singular fails", LevelPlayInfo(true, 0.004), false,
         "Error on sending levelplay impression to Singular: Exception -> offline", "LogEvent"},
    };
    // Without this flag the LevelPlay cases would skip Firebase, so its failure could not be
    // provoked and two events would not be recorded.
    CV_FirebaseInit::isFirebaseAnalyticsInitialized = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog::Clear();
        log().Clear();
        // Both services are reset, not just the one about to fail, so a failure set up for one
        // case cannot carry over into the next.
        FirebaseAnalytics::failures().Reset();
        SingularSDK::failures().Reset();
        if (c.failFirebase) {
            FirebaseAnalytics::failures().Fail(FirebaseAnalytics::Call::LogEvent, "offline");
        } else {
            SingularSDK::failures().Fail(SingularSDK::Call::AdRevenue, "offline");
        }
        EXPECT_NO_THROW(CV_Analytics::AdImpression(c.info, VORA_Type::REWARDED_VIDEO));
        // Comparing the whole list also proves that the service which works adds no error of its
        // own.
        EXPECT_EQ(Lines(LogSeverity::Error), std::vector<std::string>{c.error});
        const auto sent = EventLog::Events();
        // Two events are expected although one send fails, since a failed call is recorded too,
        // with its error text.
        ASSERT_EQ(sent.size(), 2u);
        // Firebase is at index 0 and Singular at index 1, so the service that did not fail is at 1
        // when Firebase fails and at 0 when Singular does.
        EXPECT_EQ(sent[c.failFirebase ? 1 : 0].call, c.stillSent);
        EXPECT_TRUE(sent[c.failFirebase ? 1 : 0].error.empty());
    }
}

}  // namespace
}  // namespace cv
