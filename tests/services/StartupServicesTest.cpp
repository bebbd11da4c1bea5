#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/singular/Singular.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/timing/Tween.h"
#include "services/CV_CumulativePlaytime.h"
#include "services/CV_GameAnalyticsInitializer.h"
#include "services/CV_IDGenerator.h"
#include "services/CV_Logs.h"
#include "tests/support/EngineFixture.h"

namespace cv {
namespace {

using platform::GameObject;
using platform::LogSeverity;
using platform::SecurePrefs;
using platform::sdk::EventLog;
using platform::sdk::gameanalytics::GameAnalytics;
using platform::sdk::singular::SingularSDK;

class StartupServices : public platform::test::EngineFixture {
protected:
    template <typename T>
    T& Make(const char* name) {
        return GameObject::Create(name).AddComponent<T>();
    }
    // What the next run of the program starts from: the preferences on disk and the services' statics
    // as a fresh process has them.
    void NextRun() {
        ASSERT_TRUE(SecurePrefs::Save());
        SecurePrefs::Reload();
        if (CV_IDGenerator* id = CV_IDGenerator::instance.get()) {
            GameObject::Destroy(id->gameObject());
        }
        StepFrames(1);
        CV_IDGenerator::instance = nullptr;
        CV_IDGenerator::CV_ID = "";
        CV_IDGenerator::FirstSession = true;
        EventLog::Clear();
    }
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (const auto& e : EventLog::Events()) {
            out.push_back(e.sdk + " " + e.call + " " + e.args.dump());
        }
        return out;
    }
};

// ---- install ID -------------------------------------------------------------------------------------

TEST_F(StartupServices, TheFirstRunStoresANewIdAndTheNextRunReadsIt) {
    engine().SetVSync(1);
    auto& first = Make<CV_IDGenerator>("ID");
    const std::string id = CV_IDGenerator::CV_ID.get();
    EXPECT_TRUE(
        std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
        << id;
    EXPECT_EQ(SecurePrefs::GetString("CV_ID"), id);
    EXPECT_TRUE(CV_IDGenerator::FirstSession);
    EXPECT_EQ(CV_IDGenerator::instance.get(), &first);
    EXPECT_TRUE(first.gameObject().persistent());
    // The run's pacing, at creation.
    EXPECT_EQ(engine().targetFrameRate(), 30);
    EXPECT_EQ(engine().vSyncCount(), 0);
    EXPECT_EQ(platform::GetTweenCapacity().tweens, 400);
    EXPECT_EQ(platform::GetTweenCapacity().sequences, 400);
    // Attribution hears the ID before analytics does; the event log keeps the ID itself out.
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "singular SetCustomUserId {\"customUserId\":\"<redacted>\"}",
                           "gameanalytics SetCustomId {\"customId\":\"<redacted>\"}",
                       }));
    EXPECT_EQ(SingularSDK::customUserId(), id);
    EXPECT_EQ(GameAnalytics::customId(), id);
    EXPECT_TRUE(log().Contains(LogSeverity::Message, "CV_ID:" + id));

    NextRun();
    Make<CV_IDGenerator>("ID");
    EXPECT_EQ(CV_IDGenerator::CV_ID.get(), id);
    EXPECT_FALSE(CV_IDGenerator::FirstSession);
    EXPECT_EQ(SingularSDK::customUserId(), id);
}

TEST_F(StartupServices, ALaterCopyDestroysItselfAndChangesNothing) {
    auto& first = Make<CV_IDGenerator>("ID");
    const std::string id = CV_IDGenerator::CV_ID.get();
    engine().SetTargetFrameRate(60);
    EventLog::Clear();

    auto& copy = Make<CV_IDGenerator>("ID copy");
    GameObject& copyObject = copy.gameObject();
    const platform::Ref<GameObject> copyRef = copyObject.ref();
    StepFrames(1);
    EXPECT_TRUE(copyRef.destroyed());
    EXPECT_EQ(CV_IDGenerator::instance.get(), &first);
    EXPECT_EQ(CV_IDGenerator::CV_ID.get(), id);
    EXPECT_TRUE(CV_IDGenerator::FirstSession);
    EXPECT_EQ(engine().targetFrameRate(), 60);
    EXPECT_TRUE(Calls().empty());
}

// An SDK that refuses the ID keeps it neither from the other SDK nor from the next scene.
TEST_F(StartupServices, ARefusedIdIsLoggedAndTheOtherSdkStillGetsIt) {
    SingularSDK::failures().Fail(SingularSDK::Call::CustomUserId, "offline");
    auto& id = Make<CV_IDGenerator>("ID");
    EXPECT_EQ(GameAnalytics::IsInitialized(), false);
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "cannot give the install ID to Singular: offline"));
    EXPECT_TRUE(id.gameObject().persistent());
    const auto ga = EventLog::Events(GameAnalytics::kSdkName);
    ASSERT_EQ(ga.size(), 1u);
    EXPECT_EQ(ga[0].call, "SetCustomId");
    EXPECT_EQ(GameAnalytics::customId(), CV_IDGenerator::CV_ID.get());
}

// ---- analytics start-up -----------------------------------------------------------------------------

TEST_F(StartupServices, GameAnalyticsStartsBeforeTheFirstFrameWithTheInstallId) {
    GameObject& object = GameObject::Create("Services");
    object.AddComponent<CV_IDGenerator>();
    object.AddComponent<CV_GameAnalyticsInitializer>();
    EXPECT_FALSE(GameAnalytics::IsInitialized());
    StepFrames(1);
    EXPECT_TRUE(GameAnalytics::IsInitialized());
    const auto ga = EventLog::Events(GameAnalytics::kSdkName);
    ASSERT_EQ(ga.size(), 2u);
    EXPECT_EQ(ga[1].call, "Initialize");
    EXPECT_EQ(ga[1].args["customId"], "<redacted>");
    EXPECT_EQ(GameAnalytics::customId(), CV_IDGenerator::CV_ID.get());
}

// ---- play time --------------------------------------------------------------------------------------

float StoredTotal() {
    return SecurePrefs::GetFloat("cumulative_Timer", -1.0f);
}

TEST_F(StartupServices, PlayTimeIsSavedOnPauseAndOnQuitUnlessThePauseSaved) {
    struct Case {
        const char* name;
        bool resume;  // a resume notice comes between the pause and the quit
        float afterQuit;
        size_t saves;
    };
    const Case cases[] = {
        {"pause, resume, quit", true, 130.0f, 2},
        {"pause, quit", false, 120.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is its own engine run: a fresh clock since launch.
        TearDown();
        SetUp();
        CV_Logs::debugLogs = true;  // the save lines are debug lines
        SecurePrefs::SetFloat("cumulative_Timer", 100.0f);
        Make<CV_CumulativePlaytime>("Playtime");
        Advance(20.0);
        engine().SetPaused(true);
        EXPECT_NEAR(StoredTotal(), 120.0f, 1e-3);
        Advance(60.0);  // paused time is no play time
        if (c.resume) {
            engine().SetPaused(false);
            Advance(10.0);
        }
        engine().Quit();
        EXPECT_NEAR(StoredTotal(), c.afterQuit, 1e-3);
        size_t saves = 0;
        for (const auto& line : log().Texts(LogSeverity::Message)) {
            saves += line.starts_with("CV_CUMULATIVE TIME: ON SAVE:100") ? 1 : 0;
        }
        EXPECT_EQ(saves, c.saves);
    }
}

TEST_F(StartupServices, TheTotalIsTheStoredOnePlusThisRunsTime) {
    CV_Logs::debugLogs = true;
    SecurePrefs::SetFloat("cumulative_Timer", 100.0f);
    auto& playtime = Make<CV_CumulativePlaytime>("Playtime");
    EXPECT_EQ(CV_CumulativePlaytime::Instance.get(), nullptr);  // loaded before the first frame
    StepFrames(1);
    EXPECT_EQ(CV_CumulativePlaytime::Instance.get(), &playtime);
    EXPECT_TRUE(playtime.gameObject().persistent());
    EXPECT_TRUE(log().Contains(LogSeverity::Message, "CV_CUMULATIVE TIME: ON START: 100"));
    Advance(5.0 - kFrameDelta);
    EXPECT_NEAR(playtime.GetCumulativeTime(), 105.0f, 1e-3);
    // Repeated saves never count the same time twice.
    engine().SetPaused(true);
    engine().SetPaused(false);
    engine().SetPaused(true);
    EXPECT_NEAR(StoredTotal(), 105.0f, 1e-3);
}

// Only the copy that loaded the total writes it: one that has not (before its first frame, or a later
// copy) would put this run's time alone over the player's total.
TEST_F(StartupServices, ACopyThatHasNotLoadedTheTotalNeverSavesIt) {
    CV_Logs::debugLogs = true;
    SecurePrefs::SetFloat("cumulative_Timer", 100.0f);
    Make<CV_CumulativePlaytime>("Playtime");
    engine().SetPaused(true);  // before the first frame: the total is not loaded yet
    EXPECT_EQ(StoredTotal(), 100.0f);
    engine().SetPaused(false);
    StepFrames(1);

    auto& copy = Make<CV_CumulativePlaytime>("Playtime copy");
    StepFrames(1);
    EXPECT_NE(CV_CumulativePlaytime::Instance.get(), &copy);
    EXPECT_TRUE(copy.gameObject().persistent());
    log().Clear();
    engine().Quit();
    size_t saves = 0;
    for (const auto& line : log().Texts(LogSeverity::Message)) {
        saves += line.starts_with("CV_CUMULATIVE TIME: ON SAVE:") ? 1 : 0;
    }
    EXPECT_EQ(saves, 1u);
}

}  // namespace
}  // namespace cv
