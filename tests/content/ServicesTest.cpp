/*
 * Starts the services next to the game scene and checks their objects and what they pass to
 * attribution and analytics. The SDKs write their calls to an event log, which the tests read back
 * alongside the SDKs' own state. Start order is judged by its result: the install ID must have
 * reached both SDKs once the frames have run.
 */
#include "content/Services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "mediation/MainThreadDispatcher.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/singular/Singular.h"
#include "services/CV_CumulativePlaytime.h"
#include "services/CV_IDGenerator.h"
#include "services/CV_SingularEvents.h"
#include "services/CV_SingularKeepInScenes.h"
#include "tests/support/EngineFixture.h"

namespace content {
namespace {

using platform::GameObject;
using platform::sdk::EventLog;
using platform::sdk::gameanalytics::GameAnalytics;
using platform::sdk::singular::SingularSDK;

class Services : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        db = std::make_unique<AssetDatabase>();
        RegisterScenes(*db);
    }
    void TearDown() override {
        // The base teardown runs first, while the database handed to the scenes and services still
        // exists.
        EngineFixture::TearDown();
        db.reset();
    }
    std::unique_ptr<AssetDatabase> db;
};

// The session's order: the dispatcher first, the services, then the game scene at once.
TEST_F(Services, TheServicesOutliveTheGameSceneLoadAndStartInOrder) {
    vora::MainThreadDispatcher::Create();
    MakeServices(*db);
    LoadGameScene();
    StepFrames(2);

    for (const char* name : {vora::MainThreadDispatcher::kObjectName, "CV_IDGenerator",
                             "CV_CumulativePlaytime", "GameAnalytics", "SingularSDKObject"}) {
        SCOPED_TRACE(name);
        GameObject* object = GameObject::Find(name);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->persistent());
    }
    platform::SceneManager::LoadScene(kGameSceneBuildIndex);  // a second load keeps them all, once
    StepFrames(1);
    // Checked after the second load, so surviving it is part of the test.
    EXPECT_NE(cv::CV_IDGenerator::instance.get(), nullptr);
    EXPECT_NE(cv::CV_CumulativePlaytime::Instance.get(), nullptr);
    EXPECT_NE(cv::CV_SingularEvents::instance.get(), nullptr);
    EXPECT_NE(cv::CV_SingularKeepInScenes::instance.get(), nullptr);

    // The install ID went to attribution, then to analytics, which started with it.
    const std::string id = cv::CV_IDGenerator::CV_ID.get();
    EXPECT_EQ(SingularSDK::customUserId(), id);
    EXPECT_TRUE(GameAnalytics::IsInitialized());
    EXPECT_EQ(GameAnalytics::customId(), id);
    // Without this flag the loop would pass on a log that has no Initialize entry at all.
    bool started = false;
    for (const auto& e : EventLog::Events(GameAnalytics::kSdkName)) {
        if (e.call == "Initialize") {
            started = true;
            // The log masks the ID, while customId() above returns it in full.
            EXPECT_EQ(e.args["customId"], "<redacted>");
        }
    }
    EXPECT_TRUE(started);
}

TEST_F(Services, ThePlayerDatasChannelsReachAttribution) {
    MakeServices(*db);
    LoadGameScene();
    StepFrames(1);
    // Drops what the start itself logged, so the two raises below are counted alone.
    EventLog::Clear();
    db->meta.SNG_LVL_Completed.Raise();
    db->meta.SNG_ACH_Unlocked.Raise();
    const auto sent = EventLog::Events(SingularSDK::kSdkName);
    // Fatal, because both entries are indexed next; they must also stand in the order of the
    // raises.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].args["name"], "sng_level_achieved");
    EXPECT_EQ(sent[1].args["name"], "sng_achievement_unlocked");
}

}  // namespace
}  // namespace content
