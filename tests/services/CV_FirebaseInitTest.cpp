/*
 * Runs the Firebase start-up component in stepped frames against simulated Firebase SDKs, and
 * checks the variables, ad data and log it leaves behind. A test makes the component, fills its
 * variable lists, serves remote values and then steps until OnCompleted fires. On the way the
 * component checks dependencies, turns analytics on, waits, fetches and activates, then writes
 * remote values to their variables and the SDK lists to the ad data. Its flags and Instance are
 * static, as is the SDK state, so tests that loop reset what they rely on and destroy the old
 * object after each pass.
 */
#include "services/CV_FirebaseInit.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "mediation/AdDataManager.h"
#include "mediation/MainThreadDispatcher.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/firebase/FirebaseAnalytics.h"
#include "platform/sdk/firebase/FirebaseRemoteConfig.h"
#include "platform/storage/Files.h"
#include "platform/storage/Settings.h"
#include "platform/storage/TextForms.h"
#include "tests/support/EngineFixture.h"

namespace cv {
namespace {

using platform::LogSeverity;
using platform::Settings;
using platform::TextForms;
using platform::sdk::EventLog;
using platform::sdk::Outcome;
using platform::sdk::firebase::FirebaseAnalytics;
using platform::sdk::firebase::FirebaseApp;
using platform::sdk::firebase::FirebaseRemoteConfig;

constexpr std::string_view kGameSdks = "google,max,levelplay";

class CV_FirebaseInitTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        vora::MainThreadDispatcher::Create();
    }

    // The ad data of a player who has run the game before (nothing migrated).
    static void SeedAdData(std::string banner = "google",
                           std::string interstitials = std::string(kGameSdks)) {
        // Banner and interstitial lists can be blank, which is how a no-ads player is stored; the
        // other two lists keep all three SDKs.
        vora::AdDataManager::Initialize(0, 0, 0.0f, {}, std::move(banner), std::move(interstitials),
                                        std::string(kGameSdks), std::string(kGameSdks), 30.0f, 3.0f, 1800.0f);
    }

    // The values go under remoteConfig.serverValues of the simulated SDK's setting. Tests call
    // this before stepping, because the component fetches during the run.
    static void Serve(const nlohmann::json& values) {
        Settings::SetOverride("sdk.firebase", {{"remoteConfig", {{"serverValues", values}}}});
    }

    // The component on a fresh object; a later run (1 s wait) unless told otherwise.
    CV_FirebaseInit& Make(bool firstSession = false) {
        platform::GameObject& object = platform::GameObject::Create("FirebaseInit");
        auto& init = object.AddComponent<CV_FirebaseInit>();
        // Longer than the 1 s of a later run, so the two waits can be told apart.
        init.delayCheck = 3.0f;
        // Captured by value, since the component may call it in later frames, after Make has
        // returned.
        init.firstSession = [firstSession] { return firstSession; };
        init.installId = [] { return std::string("1b4e28ba-2fa1-11d2-883f-0016d3cca427"); };
        // Counts over all components a test makes, so a loop has to set it back to 0.
        init.OnCompleted.AddListener([this] { ++completions; });
        return init;
    }

    // The SDK lists and the cool-down as the game lists them.
    void ListAdKeys(CV_FirebaseInit& init) {
        for (const char* key : {"VORA_sdks", "VORA_rv_sdks", "VORA_interstitial_sdks"}) {
            init.REMOTE_string_list.push_back(&strings.emplace_back(key, std::string(kGameSdks)));
        }
        init.REMOTE_string_list.push_back(&strings.emplace_back("VORA_banner_sdk", "google"));
        init.REMOTE_float_list.push_back(&floats.emplace_back("VORA_interstitial_cooldown", 30.0f));
    }
    platform::StringVariable& Text(std::string_view id) {
        for (auto& v : strings) {
            if (v.id() == id) {
                return v;
            }
        }
        // Throws on a wrong id, so a misspelt key fails the test with a message instead of a null
        // access.
        throw std::logic_error("no such variable");
    }

    // Steps frame by frame and stops at the first completion or after maxSeconds of engine time.
    // completions must be 0 on entry: with 1 left over it returns true without running a frame.
    bool RunUntilCompleted(double maxSeconds = 10.0) {
        for (double t = 0.0; completions == 0 && t < maxSeconds; t += kFrameDelta) {
            StepFrames(1);
        }
        return completions > 0;
    }
    // Keeps errors that start with the remote prefix, so other engine errors don't disturb the
    // count.
    std::vector<std::string> RemoteErrors() {
        std::vector<std::string> out;
        for (const auto& text : log().Texts(LogSeverity::Error)) {
            if (text.rfind(CV_FirebaseInit::kRemotePrefix, 0) == 0) {
                out.push_back(text);
            }
        }
        return out;
    }

    int completions = 0;
    // Deques, because emplace_back leaves references to existing elements valid. In a vector,
    // growth would move the variables and the pointers in the component's lists would dangle.
    std::deque<platform::IntVariable> ints;
    std::deque<platform::FloatVariable> floats;
    std::deque<platform::BoolVariable> bools;
    std::deque<platform::StringVariable> strings;
    std::deque<platform::DoubleVariable> doubles;
};

// Each row serves one value to a variable with a known start: int 3, float 30, bool true, text
// "initial", double 50. A value that doesn't fit leaves the start and logs an error. An int takes
// 5.0 but not 5.5, nor 3e9, which is above 2147483647; a float refuses 1e39, beyond about 3.4e38;
// a double takes 3e9. Texts are converted too, so "7" becomes 7 and "0" becomes false, while
// numeric variables refuse "NaN".
TEST_F(CV_FirebaseInitTest, RemoteValuesConvertToTheirVariablesOrAreReportedAndLeftAlone) {
    enum Kind { Int, Float, Bool, Text, Double };
    struct Row {
        Kind kind;
        const char* id;
        nlohmann::json server;
        std::string expected;  // the variable's value afterwards, in its text form
        bool fault;
    };
    const Row rows[] = {
        {Int, "int_5.0", 5.0, "5", false},
        {Int, "int_5.5", 5.5, "3", true},
        {Int, "int_3e9", 3e9, "3", true},
        {Int, "int_-3e9", -3e9, "3", true},
        {Int, "int_abc", "abc", "3", true},
        {Int, "int_NaN", "NaN", "3", true},
        {Int, "int_text_7", "7", "7", false},
        {Float, "float_5.5", 5.5, "5.5", false},
        {Float, "float_NaN", "NaN", "30", true},
        {Float, "float_inf", "Infinity", "30", true},
        {Float, "float_1e39", 1e39, "30", true},
        {Float, "float_abc", "abc", "30", true},
        {Bool, "bool_maybe", "maybe", "True", true},
        {Bool, "bool_false", false, "False", false},
        {Bool, "bool_0", "0", "False", false},
        {Bool, "bool_5.0", 5.0, "True", true},
        {Text, "text_abc", "abc", "abc", false},
        {Text, "text_5.5", 5.5, "5.5", false},
        {Double, "double_5.5", 5.5, "5.5", false},
        {Double, "double_3e9", 3e9, "3000000000", false},
        {Double, "double_NaN", "NaN", "50", true},
        {Double, "double_abc", "abc", "50", true},
    };
    SeedAdData();
    CV_FirebaseInit& init = Make();
    nlohmann::json server = {{"someKeyNobodyAsksFor", "maybe"}, {"VORA_banner_sdk_typo", "max"}};
    for (const Row& row : rows) {
        server[row.id] = row.server;
        switch (row.kind) {
            case Int:
                init.REMOTE_int_list.push_back(&ints.emplace_back(row.id, 3));
                break;
            case Float:
                init.REMOTE_float_list.push_back(&floats.emplace_back(row.id, 30.0f));
                break;
            case Bool:
                init.REMOTE_bool_list.push_back(&bools.emplace_back(row.id, true));
                break;
            case Text:
                init.REMOTE_string_list.push_back(&strings.emplace_back(row.id, "initial"));
                break;
            case Double:
                init.REMOTE_double_list.push_back(&doubles.emplace_back(row.id, 50.0));
                break;
        }
    }
    Serve(server);
    // A copy, so that a change made during the run can be seen afterwards.
    const vora::AdData before = *vora::AdDataManager::adData;

    ASSERT_TRUE(RunUntilCompleted());
    // Extra frames give a second OnCompleted the chance to show up.
    StepFrames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(CV_FirebaseInit::isFirebaseRemoteConfigInitialized.load());

    size_t faults = 0;
    // One index for each kind: the variables were added in row order, so the same walk finds them
    // again.
    size_t i = 0, f = 0, b = 0, t = 0, d = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        std::string value;
        switch (row.kind) {
            case Int:
                value = TextForms::Int(ints[i++].Value());
                break;
            case Float:
                value = TextForms::Float(floats[f++].Value());
                break;
            case Bool:
                value = TextForms::Bool(bools[b++].Value());
                break;
            case Text:
                value = strings[t++].Value();
                break;
            case Double:
                value = TextForms::Double(doubles[d++].Value());
                break;
        }
        EXPECT_EQ(value, row.expected);
        // The colon ends the id, so an id can't match the start of a longer one.
        const std::string named = std::string(CV_FirebaseInit::kRemotePrefix) + row.id + ":";
        EXPECT_EQ(log().Contains(LogSeverity::Error, named), row.fault);
        faults += row.fault ? 1 : 0;
    }
    // Keys outside the lists are never read, so they cannot be faults.
    EXPECT_EQ(RemoteErrors().size(), faults);
    // None of these keys is the ad data's.
    EXPECT_EQ(*vora::AdDataManager::adData, before);
}

// Remote text goes to the variables and, where allowed, to the stored ad data. Stored blanks mark
// a no-ads player: both lists stay blank although the server offers "max". A blank or all-space
// remote text reaches the variable but not the record. A stored "null" stays in the record while
// the variable takes the remote "max". The cooldown is served as the integer 45 and stored as
// 45.0.
TEST_F(CV_FirebaseInitTest, SdkListsAndTheCooldownReachTheAdDataUnlessThePlayerHasNoAds) {
    struct Case {
        const char* name;
        std::string storedBanner, storedInterstitials;
        nlohmann::json server;
        std::string bannerVariable, interstitialVariable;
        std::string storedBannerAfter, storedInterstitialsAfter;
        float cooldownAfter;
    };
    const Case cases[] = {
        {"remote lists",
         "google",
         std::string(kGameSdks),
         {{"VORA_rv_sdks", "max,levelplay"},
          {"VORA_banner_sdk", "max"},
          {"VORA_interstitial_sdks", "max,levelplay"},
          {"VORA_interstitial_cooldown", 45}},
         "max",
         "max,levelplay",
         "max",
         "max,levelplay",
         45.0f},
        {"no-ads player",
         "",
         "",
         {{"VORA_rv_sdks", "max,levelplay"},
          {"VORA_banner_sdk", "max"},
          {"VORA_interstitial_sdks", "max,levelplay"}},
         "",
         "",
         "",
         "",
         30.0f},
        {"blank remote texts",
         "google",
         std::string(kGameSdks),
         {{"VORA_rv_sdks", "max,levelplay"}, {"VORA_banner_sdk", ""}, {"VORA_interstitial_sdks", "  "}},
         "",
         "  ",
         "google",
         std::string(kGameSdks),
         30.0f},
        {"stored \"null\"",
         "null",
         std::string(kGameSdks),
         {{"VORA_rv_sdks", "max,levelplay"}, {"VORA_banner_sdk", "max"}},
         "max",
         std::string(kGameSdks),
         "null",
         std::string(kGameSdks),
         30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Statics outlive the object of the case before, and Instance decides whether a component
        // is the first or a surplus copy.
        CV_FirebaseInit::isFirebaseRemoteConfigInitialized = false;
        CV_FirebaseInit::Instance.Reset();
        FirebaseRemoteConfig::Reset();
        // The component that pointed to these variables was destroyed at the end of the previous
        // pass; clearing them while it lived would leave it dangling pointers.
        strings.clear();
        floats.clear();
        completions = 0;
        // Each case is a player of its own: no ad data file from the case before.
        platform::Files::Remove(vora::AdDataManager::FilePath());
        SeedAdData(c.storedBanner, c.storedInterstitials);
        CV_FirebaseInit& init = Make();
        ListAdKeys(init);
        Serve(c.server);

        ASSERT_TRUE(RunUntilCompleted());
        EXPECT_EQ(Text("VORA_banner_sdk").Value(), c.bannerVariable);
        EXPECT_EQ(Text("VORA_interstitial_sdks").Value(), c.interstitialVariable);
        // The other lists are not part of the no-ads state: they take the remote text.
        EXPECT_EQ(Text("VORA_rv_sdks").Value(), "max,levelplay");
        EXPECT_EQ(vora::AdDataManager::adData->RewardedVideoSDK, "max,levelplay");
        EXPECT_EQ(vora::AdDataManager::adData->BannerSDK, c.storedBannerAfter);
        EXPECT_EQ(vora::AdDataManager::adData->InterstitialSDK, c.storedInterstitialsAfter);
        EXPECT_EQ(vora::AdDataManager::adData->InterstitialCooldown, c.cooldownAfter);
        // Saved: the file reads back as the record.
        EXPECT_EQ(vora::AdDataManager::LoadData(), *vora::AdDataManager::adData);
        EXPECT_TRUE(RemoteErrors().empty());
        platform::GameObject::Destroy(init.gameObject());
        StepFrames(1);
    }
}

// The variables start as "google" and the full list, yet the defaults handed to remote config are
// blank for the two lists a no-ads player has switched off. Otherwise the fallback answer would
// bring ads back for that player.
TEST_F(CV_FirebaseInitTest, ANoAdsPlayersDefaultsKeepTheBlankLists) {
    SeedAdData("", "");
    CV_FirebaseInit& init = Make();
    ListAdKeys(init);
    // The server knows nothing of the lists, so remote config answers the defaults it was handed.
    Serve(nlohmann::json::object());
    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_EQ(init.defaults.at("VORA_banner_sdk"), CV_FirebaseInit::DefaultValue(std::string()));
    EXPECT_EQ(init.defaults.at("VORA_interstitial_sdks"), CV_FirebaseInit::DefaultValue(std::string()));
    EXPECT_EQ(init.defaults.at("VORA_sdks"), CV_FirebaseInit::DefaultValue(std::string(kGameSdks)));
    // The float variable's 30 is handed over as a double.
    EXPECT_EQ(init.defaults.at("VORA_interstitial_cooldown"), CV_FirebaseInit::DefaultValue(30.0));
    EXPECT_EQ(FirebaseRemoteConfig::GetValue("VORA_banner_sdk").StringValue(), "");
    EXPECT_EQ(vora::AdDataManager::adData->BannerSDK, "");
    EXPECT_EQ(vora::AdDataManager::adData->InterstitialSDK, "");
}

// Measures engine time from set-up to the line that opens the remote step. The wait is 3 s in a
// first run, the value of delayCheck, and 1 s in a later one; the upper bound allows four frames
// more.
TEST_F(CV_FirebaseInitTest, TheRemoteStepWaitsLongerInTheFirstRun) {
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first run" : "later run");
        CV_FirebaseInit::Instance.Reset();
        // The start line logged in the first pass would end the second pass's loop at once.
        log().Clear();
        CV_FirebaseInit& init = Make(first);
        // Set-up at the first frame, so the wait is all that is measured.
        Outcome now;
        now.latency = 0.0;
        // Scripts just the next dependency check, so each pass needs its own.
        FirebaseApp::simulation().ScriptNext("CheckAndFixDependenciesAsync", now);
        double setUpAt = -1.0, startedAt = -1.0;
        // The loop watches for this flag to rise, and the previous pass left it true.
        CV_FirebaseInit::isFirebaseAnalyticsInitialized = false;
        for (int frame = 0; frame < 200 && startedAt < 0.0; ++frame) {
            StepFrames(1);
            if (setUpAt < 0.0 && CV_FirebaseInit::isFirebaseAnalyticsInitialized) {
                setUpAt = platform::Time::unscaledTimeAsDouble();
            }
            if (log().Contains("CV_FirebaseInit : Start check for remoteConfigs: user is INCENT? False")) {
                startedAt = platform::Time::unscaledTimeAsDouble();
            }
        }
        ASSERT_GE(setUpAt, 0.0);
        ASSERT_GE(startedAt, 0.0);
        const double wait = first ? 3.0 : 1.0;
        // The dispatcher's pass and the routine's own frame add at most a few frames.
        EXPECT_GE(startedAt - setUpAt, wait);
        EXPECT_LE(startedAt - setUpAt, wait + 4 * kFrameDelta);
        ASSERT_TRUE(RunUntilCompleted());
        platform::GameObject::Destroy(init.gameObject());
        StepFrames(1);
        completions = 0;
    }
}

// Whether the player is incentivised comes from a replaceable function. Set-up then has to show it
// in the user property and in the log line, besides enabling collection under the install id.
TEST_F(CV_FirebaseInitTest, SetUpTurnsAnalyticsOnWithTheInstallIdAndMarksAnIncentivisedPlayer) {
    CV_FirebaseInit& init = Make();
    init.incentivised = [] { return true; };
    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_TRUE(CV_FirebaseInit::isFirebaseAnalyticsInitialized.load());
    EXPECT_TRUE(FirebaseAnalytics::analyticsCollectionEnabled());
    EXPECT_EQ(FirebaseAnalytics::userId(), "1b4e28ba-2fa1-11d2-883f-0016d3cca427");
    EXPECT_EQ(FirebaseAnalytics::userProperty("behaviour"), "incentivized");
    EXPECT_TRUE(log().Contains("CV_FirebaseInit : Start check for remoteConfigs: user is INCENT? True"));
    EXPECT_EQ(init.dependencyStatus, CV_FirebaseInit::DependencyStatus::Available);
}

// Without usable dependencies neither Firebase part is set up and both flags stay false. Failures
// in fetch, activation or defaults still leave the remote flag true, and a refused user id costs
// just the analytics flag. In each case OnCompleted fires exactly once and the variable keeps its
// 3, since no server value is given.
TEST_F(CV_FirebaseInitTest, FailuresOnTheWayStillEndWithOnCompleted) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool applied;       // isFirebaseRemoteConfigInitialized afterwards
        bool analyticsOn;   // isFirebaseAnalyticsInitialized afterwards
        const char* error;  // an engine-log error expected, or none
    };
    const Case cases[] = {
        {"dependencies unavailable",
         [] {
             Settings::SetOverride("sdk.firebase", {{"dependencies", {{"status", "UnavailableUpdating"}}}});
         },
         false, false, "Could not resolve all Firebase dependencies: UnavailableUpdating"},
        {"dependency check faulted",
         [] {
             // A check that faults gives no status of its own, and the log reports it as
             // UnavailableOther.
             Outcome fault;
             fault.error = "play services missing";
             FirebaseApp::simulation().ScriptNext("CheckAndFixDependenciesAsync", fault);
         },
         false, false, "Could not resolve all Firebase dependencies: UnavailableOther"},
        {"offline: the fetch fails",
         [] { FirebaseRemoteConfig::failures().Fail(FirebaseRemoteConfig::Call::Fetch, "offline"); }, true,
         true, nullptr},
        {"activation fails",
         [] { FirebaseRemoteConfig::failures().Fail(FirebaseRemoteConfig::Call::Activate); }, true, true,
         nullptr},
        {"defaults not set",
         [] { FirebaseRemoteConfig::failures().Fail(FirebaseRemoteConfig::Call::SetDefaults); }, true, true,
         nullptr},
        {"analytics refuses the user id",
         [] { FirebaseAnalytics::failures().Fail(FirebaseAnalytics::Call::SetUserId, "refused"); }, true,
         false, "CV_FirebaseInit : Firebase Analytics not set up: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CV_FirebaseInit::isFirebaseRemoteConfigInitialized = false;
        CV_FirebaseInit::isFirebaseAnalyticsInitialized = false;
        CV_FirebaseInit::Instance.Reset();
        FirebaseRemoteConfig::Reset();
        FirebaseAnalytics::Reset();
        Settings::ClearOverride("sdk.firebase");
        log().Clear();
        ints.clear();
        completions = 0;
        // Comes after the resets, so none of them can undo it, and before any frame runs.
        c.arrange();
        CV_FirebaseInit& init = Make();
        init.REMOTE_int_list.push_back(&ints.emplace_back("numberOfNextPieces", 3));

        ASSERT_TRUE(RunUntilCompleted());
        StepFrames(10);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(CV_FirebaseInit::isFirebaseRemoteConfigInitialized.load(), c.applied);
        EXPECT_EQ(CV_FirebaseInit::isFirebaseAnalyticsInitialized.load(), c.analyticsOn);
        EXPECT_EQ(ints.back().Value(), 3);
        if (c.error != nullptr) {
            EXPECT_TRUE(log().Contains(LogSeverity::Error, c.error));
        }
        platform::GameObject::Destroy(init.gameObject());
        StepFrames(1);
        // Armed failures outlast the component and would carry over into the next case.
        FirebaseRemoteConfig::failures().Reset();
        FirebaseAnalytics::failures().Reset();
    }
}

// The file holds the value as text, "4", which still converts to an int. With the fetch failing, a
// result of 4 instead of the initial 3 can come just from that file.
TEST_F(CV_FirebaseInitTest, AnOfflineRunAppliesTheValuesActivatedInAnEarlierOne) {
    // An earlier run's activation left its values in the data folder.
    ASSERT_TRUE(platform::Files::WriteAtomic(
        platform::Files::Join(dataDir(), FirebaseRemoteConfig::kFileName), R"({"numberOfNextPieces":"4"})"));
    FirebaseRemoteConfig::failures().Fail(FirebaseRemoteConfig::Call::Fetch, "offline");
    CV_FirebaseInit& init = Make();
    init.REMOTE_int_list.push_back(&ints.emplace_back("numberOfNextPieces", 3));
    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_EQ(ints.back().Value(), 4);
    EXPECT_TRUE(CV_FirebaseInit::isFirebaseRemoteConfigInitialized.load());
}

// An id listed twice keeps its first entry: the int takes 4 and its default is the integer 3,
// while the double stays at 9.0. An empty initial value is reported too. Neither fault stops the
// run.
TEST_F(CV_FirebaseInitTest, ConfigurationFaultsAreReportedAndTheFirstOfADuplicateIdWins) {
    CV_FirebaseInit& init = Make();
    init.REMOTE_int_list.push_back(&ints.emplace_back("numberOfNextPieces", 3));
    // The same id again, in another list: reported and left out.
    init.REMOTE_double_list.push_back(&doubles.emplace_back("numberOfNextPieces", 9.0));
    init.REMOTE_string_list.push_back(&strings.emplace_back("skinsOrder", ""));
    Serve({{"numberOfNextPieces", 4}, {"skinsOrder", "1,0"}});

    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_EQ(ints.back().Value(), 4);
    EXPECT_EQ(doubles.back().Value(), 9.0);
    EXPECT_EQ(init.defaults.at("numberOfNextPieces"), CV_FirebaseInit::DefaultValue(std::int64_t{3}));
    EXPECT_TRUE(log().Contains(LogSeverity::Error,
                               "CV_FirebaseInit : REMOTE : NOT SETTED ID OR INITIAL VALUE, FIX!!!"));
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "\"numberOfNextPieces\" appears more than once"));
    // The flow goes on: the text with the empty initial value still takes its remote value.
    EXPECT_EQ(strings.back().Value(), "1,0");
    EXPECT_EQ(completions, 1);
}

// Instance keeps the first component; a second one removes its whole object within two frames.
// completions counts for both and stays at 1, so the copy didn't run the flow to its end.
TEST_F(CV_FirebaseInitTest, ALaterCopyDestroysItselfAndTheFirstStays) {
    CV_FirebaseInit& first = Make();
    first.REMOTE_int_list.push_back(&ints.emplace_back("numberOfNextPieces", 3));
    Serve({{"numberOfNextPieces", 4}});
    ASSERT_TRUE(RunUntilCompleted());
    ASSERT_EQ(ints.back().Value(), 4);

    CV_FirebaseInit& second = Make();
    // Taken beforehand, since second dangles once its object is gone. The handle turns false when
    // the object is destroyed.
    const platform::Ref<platform::GameObject> secondObject = second.gameObject().ref();
    StepFrames(2);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(CV_FirebaseInit::Instance.get(), &first);
    EXPECT_TRUE(first.gameObject().ref());
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace cv
