/*
 * Drives VORA_SDKsInitialize::Init against simulated SDKs and checks which SDK calls, errors and
 * status values come out. A test fills Status first and scripts an SDK's answer where it needs
 * one, then starts the chain and steps simulated time, because the SDKs answer later from their
 * own threads and the next one starts only after that answer was handled. The outcome is read back
 * from the event log, the error log, the recorded scene and the static status. That state outlives
 * a single run, so tests that loop over rows rebuild the fixture for each row.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "mediation/IDs.h"
#include "mediation/Status.h"
#include "mediation/VORA_Listeners.h"
#include "mediation/VORA_Observer.h"
#include "mediation/VORA_SDKsInitialize.h"
#include "platform/sdk/ads/AdScript.h"
#include "platform/storage/Application.h"
#include "tests/mediation/PackageFixture.h"

namespace vora {
namespace {

namespace script = platform::sdk::ads::script;
namespace lp = platform::sdk::levelplay;
using lp::LevelPlay;
using platform::sdk::max::MaxSdk;
using platform::sdk::max::MaxSdkCallbacks;

using SdkList = std::optional<std::vector<VORA_SDKs>>;
// Short names keep the table rows readable. In a row such as {{M, L}} the outer braces build the
// optional and the inner ones the vector.
constexpr VORA_SDKs M = VORA_SDKs::MAX;
constexpr VORA_SDKs L = VORA_SDKs::LEVELPLAY;
constexpr VORA_SDKs G = VORA_SDKs::GOOGLE;

// Bare call names, while the filtered results carry an SDK prefix: "Init" here selects what is
// later compared as "levelplay.Init". SetMetaData and OnInitFailed are listed although the normal
// step lists lack them, so an unexpected one shows up as a mismatch.
const std::set<std::string> kChainCalls = {
    "SetVerboseLogging",     "SetHasUserConsent", "InitializeSdk",
    "OnSdkInitializedEvent", "SetConsent",        "SetManualLoadRewardedVideo",
    "SetPauseGame",          "SetMetaData",       "Init",
    "OnInitSuccess",         "OnInitFailed"};

// The order counts, because the lists are compared element by element. The closing event is part
// of the steps: it is what lets the chain move on.
const std::vector<std::string> kMaxSteps = {"max.SetVerboseLogging", "max.SetHasUserConsent",
                                            "max.InitializeSdk", "max.OnSdkInitializedEvent"};
const std::vector<std::string> kLevelPlaySteps = {
    "levelplay.SetConsent", "levelplay.SetManualLoadRewardedVideo", "levelplay.SetPauseGame",
    "levelplay.Init", "levelplay.OnInitSuccess"};

// The first list is taken by value and extended, so the shared step constants stay unchanged.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class InitChainTest : public test::PackageFixture {
protected:
    // The Init calls follow each other with no frame in between, so with inits = 2 the second one
    // arrives before any SDK answer has been handled. Only then does time advance.
    void RunChain(int inits = 1, double seconds = 3.0) {
        for (int i = 0; i < inits; ++i) {
            VORA_SDKsInitialize::Init();
        }
        Advance(seconds);
    }
};

// Each row is one complete run of the chain. The checks after it derive the expected request state
// and listener count from the row's errors and outcome, so a new row needs no extra code.
TEST_F(InitChainTest, ChainTable) {
    struct Case {
        const char* name;
        SdkList sdks;
        VORA_SDKs banner = VORA_SDKs::NONE;
        bool tcf = false;
        bool editor = false;
        bool levelPlayFails = false;
        int inits = 1;
        std::vector<std::string> calls;
        std::vector<std::string> errors;
        bool initialized = false;
    };
    // With TCF set, the consent setters drop out and the remaining steps keep their order:
    // SetHasUserConsent for MAX here, SetConsent for LevelPlay below.
    const std::vector<std::string> maxNoConsent = {"max.SetVerboseLogging", "max.InitializeSdk",
                                                   "max.OnSdkInitializedEvent"};
    const std::vector<std::string> levelPlayNoConsent = {"levelplay.SetManualLoadRewardedVideo",
                                                         "levelplay.SetPauseGame", "levelplay.Init",
                                                         "levelplay.OnInitSuccess"};
    // Values follow the member order of Case. A list containing GOOGLE never completes: in first
    // place it yields no calls at all, after MAX it yields the four MAX steps and then stalls, and
    // neither logs an error. In the editor row LevelPlay gets no calls, yet the chain still counts
    // as initialized.
    const Case cases[] = {
        {"max then levelplay",
         {{M, L}},
         M,
         false,
         false,
         false,
         1,
         Join(kMaxSteps, kLevelPlaySteps),
         {},
         true},
        {"levelplay then max",
         {{L, M}},
         L,
         false,
         false,
         false,
         1,
         Join(kLevelPlaySteps, kMaxSteps),
         {},
         true},
        {"google first", {{G, M, L}}, VORA_SDKs::NONE, false, false, false, 1, {}, {}, false},
        {"max, google", {{M, G}}, M, false, false, false, 1, kMaxSteps, {}, false},
        {"empty",
         {std::vector<VORA_SDKs>{}},
         VORA_SDKs::NONE,
         false,
         false,
         false,
         1,
         {},
         {"VORA_SDKsInitialize : CAN'T INITIALIZE-> VORA_SDKs list is Empty"},
         false},
        {"none",
         std::nullopt,
         VORA_SDKs::NONE,
         false,
         false,
         false,
         1,
         {},
         {"VORA_SDKsInitialize : CAN'T INITIALIZE-> VORA_SDKs is null"},
         false},
        {"banner not listed",
         {{L}},
         M,
         false,
         false,
         false,
         1,
         {},
         {"VORA_SDKsInitialize :CAN'T INITIALIZE-> banner sdk is not in current SDKs List"},
         false},
        {"tcf",
         {{M, L}},
         VORA_SDKs::NONE,
         true,
         false,
         false,
         1,
         Join(maxNoConsent, levelPlayNoConsent),
         {},
         true},
        {"levelplay fails",
         {{M, L}},
         VORA_SDKs::NONE,
         false,
         false,
         true,
         1,
         Join(kMaxSteps, {"levelplay.SetConsent", "levelplay.SetManualLoadRewardedVideo",
                          "levelplay.SetPauseGame", "levelplay.Init", "levelplay.OnInitFailed"}),
         {"Error on Initialize LevelPlay"},
         false},
        {"editor", {{M, L}}, VORA_SDKs::NONE, false, true, false, 1, kMaxSteps, {}, true},
        {"init twice",
         {{M, L}},
         VORA_SDKs::NONE,
         false,
         false,
         false,
         2,
         Join(kMaxSteps, kLevelPlaySteps),
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp and TearDown once around the whole test, so each row closes
        // the previous state and opens a new one by hand.
        TearDown();
        SetUp();
        // The scene counts below must cover this row alone.
        scene = {};
        Status::VORA_SDKs = c.sdks;
        Status::bannerSDK = c.banner;
        Status::TCF = c.tcf;
        platform::Application::SetIsEditor(c.editor);
        // The scripted failure must be queued before the chain reaches LevelPlay's Init, which
        // consumes it.
        if (c.levelPlayFails) {
            LevelPlay::simulation().ScriptNext("Init", script::Fails("no such app"));
        }
        Manager();
        RunChain(c.inits);

        EXPECT_EQ(SdkCalls(kChainCalls), c.calls);
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(Status::Initialized(), c.initialized);
        // Exactly one event, also in the row that calls Init twice.
        EXPECT_EQ(scene.Count("initialized"), c.initialized ? 1 : 0);
        EXPECT_EQ(platform::GameObject::Find("VORA_Observer") != nullptr, c.initialized);
        EXPECT_EQ(VORA_Observer::Instance.get() != nullptr, c.initialized);
        // A refusal is an error raised before any SDK was asked. The "none" row is refused and
        // ends in NOT_REQUEST; the "levelplay fails" row also logs an error, but its chain had
        // started, so it stays IN_PROGRESS.
        const bool refused = !c.errors.empty() && !c.levelPlayFails;
        EXPECT_EQ(Status::Request_Init_VORA, c.initialized ? VORA_RequestStatus::FINISHED
                                                           : (refused ? VORA_RequestStatus::NOT_REQUEST
                                                                      : VORA_RequestStatus::IN_PROGRESS));
        // The init pair leaves once the chain is done, and only then.
        EXPECT_EQ(VORA_Listeners::listening_SdkInit, !refused && !c.initialized);
        // The flag alone could disagree with the real subscription, so the hub list is counted
        // too.
        EXPECT_EQ(VORA_EventsManager::SdkInitializedTriggered.size(), !refused && !c.initialized ? 1u : 0u);
        // No other test here sets the editor flag, so each row leaves it false behind it.
        platform::Application::SetIsEditor(false);
    }
}

// ChainTable compares names only; this test compares the arguments. Turning debugNetworksON on
// adds the SetMetaData call, which ChainTable never expects.
TEST_F(InitChainTest, ConsentAndTestSuiteArgumentsReachTheSdks) {
    Status::VORA_SDKs = {{M, L}};
    Manager().debugNetworksON = true;
    RunChain();
    ASSERT_TRUE(Status::Initialized());
    std::vector<std::string> seen;
    for (const auto& e : platform::sdk::EventLog::Events()) {
        // Matching on the bare name collects the calls of both SDKs in log order, so the MAX lines
        // come before the LevelPlay lines.
        if (e.call == "SetVerboseLogging" || e.call == "SetHasUserConsent" || e.call == "SetConsent" ||
            e.call == "SetManualLoadRewardedVideo" || e.call == "SetPauseGame" || e.call == "SetMetaData") {
            seen.push_back(e.call + " " + e.args.dump());
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        R"(SetVerboseLogging {"enabled":false})",
                        R"(SetHasUserConsent {"hasUserConsent":true})",
                        R"(SetConsent {"consent":true})",
                        R"(SetManualLoadRewardedVideo {"manual":true})",
                        R"(SetPauseGame {"pause":true})",
                        R"(SetMetaData {"key":"is_test_suite","value":"enable"})",
                    }));
}

TEST_F(InitChainTest, EachSdkReportsOnItsOwnThreadAndTheNextStartsOnlyAfterTheHandledSuccess) {
    Status::VORA_SDKs = {{M, L}};
    Manager();
    // Written on the SDK threads and read on the test's thread, hence atomic.
    std::atomic<bool> maxOnWorker{false}, levelPlayOnWorker{false};
    MaxSdkCallbacks::OnSdkInitializedEvent().Subscribe(
        [&] { maxOnWorker = MaxSdk::simulation().OnWorkerThread(); });
    LevelPlay::OnInitSuccess().Subscribe(
        [&] { levelPlayOnWorker = LevelPlay::simulation().OnWorkerThread(); });
    VORA_SDKsInitialize::Init();
    // MAX answers on its thread; LevelPlay is not started until the success went through the hub.
    for (int frame = 0; frame < 90 && VORA_SDKsInitialize::numberOfSDKsInitialized == 0; ++frame) {
        // Checked before every frame for as long as MAX's success is unhandled, so a LevelPlay
        // start in any of those frames fails the test.
        EXPECT_EQ(SdkCallCount("levelplay.Init"), 0);
        StepFrames(1);
    }
    // The wait is capped at 90 frames; if MAX never answered, this fails instead of the loop
    // hanging.
    EXPECT_EQ(VORA_SDKsInitialize::numberOfSDKsInitialized, 1);
    Advance(2.0);
    EXPECT_TRUE(maxOnWorker);
    EXPECT_TRUE(levelPlayOnWorker);
    EXPECT_TRUE(Status::Initialized());
    // Both SDKs reported from worker threads, yet the scene saw a single thread, the one stepping
    // the frames.
    EXPECT_EQ(scene.threads.size(), 1u);
    EXPECT_EQ(scene.threads.front(), std::this_thread::get_id());
}

TEST_F(InitChainTest, LevelPlayFailureIsLoggedOnTheSdkThreadAndBothCallbacksLeave) {
    Status::VORA_SDKs = {{L}};
    LevelPlay::simulation().ScriptNext("Init", script::Fails("no such app"));
    std::atomic<bool> failedOnWorker{false};
    LevelPlay::OnInitFailed().Subscribe(
        [&](const lp::LevelPlayInitError&) { failedOnWorker = LevelPlay::simulation().OnWorkerThread(); });
    // Taken before Init, so the later checks measure only what the chain adds and removes.
    const std::size_t before = LevelPlay::OnInitSuccess().size();
    VORA_SDKsInitialize::Init();
    StepFrames(1);
    EXPECT_EQ(LevelPlay::OnInitSuccess().size(), before + 1);
    Advance(2.0);
    EXPECT_TRUE(failedOnWorker);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Error on Initialize LevelPlay"});
    EXPECT_EQ(LevelPlay::OnInitSuccess().size(), before);
    EXPECT_EQ(LevelPlay::OnInitFailed().size(), 1u);  // the test's own handler
    // A failed SDK is not counted, so the chain's index stays on it.
    EXPECT_EQ(VORA_SDKsInitialize::numberOfSDKsInitialized, 0);
    EXPECT_FALSE(Status::Initialized());
}

TEST_F(InitChainTest, PlatformPicksTheLevelPlayAppKey) {
    // Only the iOS key is one LevelPlay knows: the Android pick fails its initialisation.
    struct Case {
        platform::RuntimePlatform platform;
        bool initialized;
    };
    for (const Case c :
         {Case{platform::RuntimePlatform::IOS, true}, Case{platform::RuntimePlatform::Android, false},
          Case{platform::RuntimePlatform::Linux, false}}) {
        SCOPED_TRACE(std::string(platform::ToString(c.platform)));
        TearDown();
        SetUp();
        platform::Application::SetPlatform(c.platform);
        VORA_IDsConfig ids = VORA_IDsConfig::FromSettings();
        // The iOS key keeps its value from the settings. Linux fails along with Android, so only
        // iOS picks the valid key.
        ids.levelplay_androidID = "not-a-key";
        IDs::SetIDs(ids);
        Status::VORA_SDKs = {{L}};
        RunChain();
        EXPECT_EQ(Status::Initialized(), c.initialized);
        EXPECT_EQ(log().Contains(platform::LogSeverity::Error, "Error on Initialize LevelPlay"),
                  !c.initialized);
    }
}

TEST_F(InitChainTest, MaxInitialisedHandlerIsSubscribedOncePerProcess) {
    // A further Init while MAX is pending re-runs MAX's step; a second handler would count its one
    // success twice.
    Status::VORA_SDKs = {{L, M, G}};
    const std::size_t before = MaxSdkCallbacks::OnSdkInitializedEvent().size();
    VORA_SDKsInitialize::Init();
    // Stops on the frame in which MAX is asked, while its answer is still pending. LevelPlay has
    // succeeded by then, which the count of 1 below confirms.
    for (int frame = 0; frame < 90 && SdkCallCount("max.InitializeSdk") == 0; ++frame) {
        StepFrames(1);
    }
    ASSERT_EQ(VORA_SDKsInitialize::numberOfSDKsInitialized, 1);
    VORA_SDKsInitialize::Init();
    StepFrames(1);
    EXPECT_EQ(SdkCallCount("max.InitializeSdk"), 2);
    // InitializeSdk ran twice, but the handler list grew by one only.
    EXPECT_EQ(MaxSdkCallbacks::OnSdkInitializedEvent().size(), before + 1);
}

TEST_F(InitChainTest, AnIndexPastTheListLogsAndStops) {
    // The list was parsed again, shorter, while LevelPlay was pending.
    Status::VORA_SDKs = {{M, L}};
    // LevelPlay never answers, so the count stays at 1 after MAX's success.
    LevelPlay::simulation().ScriptNext("Init", script::Silent());
    RunChain();
    ASSERT_EQ(VORA_SDKsInitialize::numberOfSDKsInitialized, 1);
    // The pending index 1 now equals the list's size, one past its last valid index 0.
    Status::VORA_SDKs = {{M}};
    platform::sdk::EventLog::Clear();
    VORA_SDKsInitialize::Init();
    StepFrames(2);
    EXPECT_EQ(Errors(),
              std::vector<std::string>{
                  "VORA_SDKsInitialize-> no SDK at index 1 of 1 SDKs -> nothing more to initialize"});
    EXPECT_EQ(SdkCalls(kChainCalls), std::vector<std::string>{});
    EXPECT_FALSE(Status::Initialized());
}

// The fixture is not rebuilt between the two runs: the second must succeed from the state the
// refusal left, which is why that state has to be NOT_REQUEST.
TEST_F(InitChainTest, RefusedFirstStepMayBeTriedAgain) {
    Status::VORA_SDKs = {std::vector<VORA_SDKs>{}};
    RunChain();
    EXPECT_EQ(Status::Request_Init_VORA, VORA_RequestStatus::NOT_REQUEST);
    Status::VORA_SDKs = {{M}};
    RunChain();
    EXPECT_TRUE(Status::Initialized());
}

}  // namespace
}  // namespace vora
