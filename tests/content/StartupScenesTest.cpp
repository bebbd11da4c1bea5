#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "content/startup/ConsentFlow.h"
#include "content/startup/StartupAssets.h"
#include "game/meta/SkinsOrderManager.h"
#include "game/ui/LoadNextSceneAsync.h"
#include "game/ui/LoadingBarAnimation.h"
#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "mediation/VORA_Manager.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/CV_Fairplay.h"
#include "services/CV_FirebaseInit.h"
#include "services/CV_IDGenerator.h"
#include "services/CV_Logs.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Hierarchy.h"

namespace content {
namespace {

using platform::test::Below;

using platform::GameObject;
using platform::SceneManager;

// A label's text and its centre's offset from the screen's centre, in layout pixels.
struct Label {
    std::string text;
    platform::Vector2 offset;
};

std::optional<Label> LabelOf(GameObject* object) {
    const auto* text = object ? object->GetComponent<platform::Text>() : nullptr;
    const auto* rect = object ? object->GetComponent<platform::RectTransform>() : nullptr;
    if (text == nullptr || rect == nullptr) {
        return std::nullopt;
    }
    const platform::Vector2 centre = rect->screenRect().center();
    return Label{text->text(), {centre.x - 270.0f, centre.y - 480.0f}};
}

// The skins order the simulated server answers: the default list backwards, so that the game's list
// shows whether the order was applied.
std::string ReversedOrder() {
    std::string order;
    for (int i = MetaAssets::kSkinCount - 1; i >= 0; --i) {
        order += std::to_string(i) + (i > 0 ? "," : "");
    }
    return order;
}

// The build list of the program over a fresh database; every scene is reached through the loaders,
// as the program reaches it.
class StartupScenes : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        vora::MainThreadDispatcher::Create();
        db = std::make_unique<AssetDatabase>();
        RegisterScenes(*db);
        SceneManager::AddActiveSceneChanged(
            [this](const platform::Scene&, const platform::Scene& now) { scenes.push_back(now.name); });
    }
    void TearDown() override {
        EngineFixture::TearDown();
        platform::Settings::ClearOverrides();
        db.reset();
    }

    // The simulated Firebase: every answer after `latency` seconds, the server's skins order reversed.
    void ServeRemote(double latency) {
        platform::Settings::LoadDocument(
            {{"sdk.firebase",
              {{"latency", {{"min", latency}, {"max", latency}}},
               {"remoteConfig", {{"serverValues", {{"skinsOrder", ReversedOrder()}}}}}}}},
            "test");
    }

    // The loading scene as the consent scene's loader lets it in, its remote step waiting `delay`
    // seconds (the first run's 3 s unless told).
    void StartAtLoading(float delay = kRemoteDelayCheck) {
        StartGame(*db, kLoadingSceneBuildIndex);
        GameObject* remote = GameObject::Find("CV_FirebaseInit");
        ASSERT_NE(remote, nullptr);
        remote->GetComponent<cv::CV_FirebaseInit>()->delayCheck = delay;
        bar = GameObject::Find(kLoadingCanvasName)->GetComponent<game::LoadingBarAnimation>();
        ASSERT_NE(bar, nullptr);
        fill = bar->fillBar.get();
        ASSERT_NE(fill, nullptr);
        loader = GameObject::Find(kSceneLoaderName)->GetComponent<game::LoadNextSceneAsync>();
        ASSERT_NE(loader, nullptr);
        bar->LoadNextScene.AddListener([this] { ++nextSceneCalls; });
    }

    // Frames until `done` holds, at most `maxSeconds` of them.
    bool AdvanceUntil(const std::function<bool()>& done, double maxSeconds) {
        for (double t = 0.0; !done(); t += kFrameDelta) {
            if (t > maxSeconds) {
                return false;
            }
            StepFrames(1);
        }
        return true;
    }

    // Real time since the loading scene came in (its bar starts in the first frame after).
    void RunTo(double seconds) {
        Advance(seconds - elapsed_);
        elapsed_ = seconds;
    }

    bool SkinsInServerOrder() const {
        return db->meta.skinsToUse[0] == db->meta.skinsList[MetaAssets::kSkinCount - 1];
    }
    size_t Entered(const std::string& name) const {
        return static_cast<size_t>(std::count(scenes.begin(), scenes.end(), name));
    }

    std::unique_ptr<AssetDatabase> db;
    std::vector<std::string> scenes;
    game::LoadingBarAnimation* bar = nullptr;
    platform::Image* fill = nullptr;
    game::LoadNextSceneAsync* loader = nullptr;
    int nextSceneCalls = 0;

private:
    double elapsed_ = 0.0;
};

TEST_F(StartupScenes, TheBuildListRunsConsentLoadingThenTheGame) {
    ASSERT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
    const char* const names[] = {kConsentSceneName, kLoadingSceneName, kGameSceneName};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SceneManager::BuildIndexOf(names[i]), i) << names[i];
    }
}

// The consent scene: the persistent services without remote configuration, its screen, the consent
// object and a loader that holds the loading scene at 0.9 until the consent flow is done.
TEST_F(StartupScenes, TheConsentSceneMakesTheServicesShowsItsScreenAndPreloadsTheLoadingScene) {
    StartGame(*db, kConsentSceneBuildIndex);
    StepFrames(3);
    EXPECT_EQ(SceneManager::ActiveScene().name, kConsentSceneName);
    for (const char* name : {"CV_IDGenerator", "CV_CumulativePlaytime", "GameAnalytics", "SingularSDKObject",
                             "VORA_Manager", "CV_PurchaseHandler"}) {
        SCOPED_TRACE(name);
        const GameObject* object = GameObject::Find(name);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->persistent());
    }
    EXPECT_EQ(GameObject::Find("CV_FirebaseInit"), nullptr) << "remote configuration is the loading scene's";
    EXPECT_NE(GameObject::Find(kConsentObjectName), nullptr);

    GameObject* screen = GameObject::Find(kConsentCanvasName);
    ASSERT_NE(screen, nullptr);
    const auto title = LabelOf(Below(*screen, "Title"));
    const auto status = LabelOf(Below(*screen, "Status"));
    ASSERT_TRUE(title && status);
    EXPECT_EQ(title->text, "slicefit");
    EXPECT_FLOAT_EQ(title->offset.y, 200.0f);
    EXPECT_EQ(status->text, "Starting…");
    EXPECT_FLOAT_EQ(status->offset.y, -300.0f);

    auto* consentLoader = GameObject::Find(kSceneLoaderName)->GetComponent<game::LoadNextSceneAsync>();
    ASSERT_NE(consentLoader->asyncLoad, nullptr);
    EXPECT_EQ(consentLoader->asyncLoad->buildIndex(), kLoadingSceneBuildIndex);
    EXPECT_FLOAT_EQ(consentLoader->asyncLoad->progress(), 0.9f);
    EXPECT_EQ(Entered(kLoadingSceneName), 0u);
}

// A scene that makes the persistent services may load again; the services stay the first ones, and
// the ads bridge still starts when the remote values are in.
TEST_F(StartupScenes, TheConsentSceneLoadedAgainMakesNoSecondServices) {
    StartGame(*db, kConsentSceneBuildIndex);
    StepFrames(2);
    const vora::VORA_Manager* manager = vora::VORA_Manager::Instance.get();
    const cv::CV_IDGenerator* ids = cv::CV_IDGenerator::instance.get();
    ASSERT_NE(manager, nullptr);
    SceneManager::LoadScene(kConsentSceneBuildIndex);
    StepFrames(2);
    EXPECT_EQ(vora::VORA_Manager::Instance.get(), manager);
    EXPECT_EQ(cv::CV_IDGenerator::instance.get(), ids);
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), 0u);

    ASSERT_FALSE(vora::Status::VORA_SDKs.has_value());
    db->services.remote.OnRemoteConfigCompleted.Raise();
    EXPECT_TRUE(vora::Status::VORA_SDKs.has_value())
        << "the bridge's start no longer hears the remote values";
}

// The consent flow's end lets the loading scene in; its remote configuration, the skins order and the
// bar take the game scene in once the remote values are applied.
TEST_F(StartupScenes, ConsentThenLoadingReachTheGameWithTheRemoteSkinsOrder) {
    ServeRemote(0.1);
    StartGame(*db, kConsentSceneBuildIndex);
    // A first run waits before it asks for consent; then the flow takes what its answers take.
    Advance(kDelayToShowConsentPopup - 0.1);
    EXPECT_EQ(SceneManager::ActiveScene().name, kConsentSceneName);
    ASSERT_TRUE(AdvanceUntil([] { return SceneManager::ActiveScene().name == kLoadingSceneName; }, 10.0));
    GameObject* remote = GameObject::Find("CV_FirebaseInit");
    ASSERT_NE(remote, nullptr);
    EXPECT_TRUE(remote->persistent());
    const GameObject* order = GameObject::Find(kSkinsOrderName);
    ASSERT_NE(order, nullptr);
    EXPECT_FALSE(order->persistent());
    EXPECT_EQ(GameObject::Find(kConsentCanvasName), nullptr);
    EXPECT_NE(GameObject::Find(kLoadingCanvasName), nullptr);

    Advance(6.0);
    EXPECT_EQ(SceneManager::ActiveScene().name, kGameSceneName);
    EXPECT_TRUE(cv::CV_FirebaseInit::isFirebaseRemoteConfigInitialized.load());
    EXPECT_TRUE(SkinsInServerOrder());
    EXPECT_EQ(Entered(kLoadingSceneName), 1u);
    EXPECT_EQ(Entered(kGameSceneName), 1u);
    EXPECT_EQ(GameObject::Find(kLoadingCanvasName), nullptr);
    EXPECT_NE(GameObject::Find("CV_FirebaseInit"), nullptr);
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), 0u);
}

// The loading screen's bar: 400 x 28 below the centre, "Loading…" above it.
TEST_F(StartupScenes, TheLoadingScreenShowsTheBarWithItsLabel) {
    StartAtLoading();
    GameObject* screen = GameObject::Find(kLoadingCanvasName);
    const auto* barRect = Below(*screen, kLoadingBarName)->GetComponent<platform::RectTransform>();
    ASSERT_NE(barRect, nullptr);
    const platform::Rect r = barRect->screenRect();
    EXPECT_FLOAT_EQ(r.width, 400.0f);
    EXPECT_FLOAT_EQ(r.height, 28.0f);
    EXPECT_FLOAT_EQ(r.center().y - 480.0f, -240.0f);
    const auto label = LabelOf(Below(*screen, "Status"));
    ASSERT_TRUE(label.has_value());
    EXPECT_EQ(label->text, "Loading…");
    EXPECT_GT(label->offset.y, -240.0f + 14.0f);
    EXPECT_EQ(bar->LoadingBarDuration, 5.0f);
    EXPECT_EQ(fill->type(), platform::Image::Type::Filled);
}

// Remote values slower than the bar: the staged fill reaches its checkpoints and the game scene comes
// in at 5.5 s; remote configuration ending later finds no bar.
TEST_F(StartupScenes, WithoutRemoteValuesTheBarRunsItsStagesAndLetsTheGameInAtFiveAndAHalfSeconds) {
    ServeRemote(3.0);
    StartAtLoading();
    StepFrames(1);
    struct Checkpoint {
        double at;
        float fill;
        float tolerance;
    };
    const Checkpoint checkpoints[] = {{1.55, 0.3f, 0.0f},
                                      {1.95, 0.3f, 0.0f},
                                      {3.5, 0.7f, 0.01f},
                                      {4.5, 0.85f, 0.01f},
                                      {5.4, 0.985f, 0.01f}};
    for (const Checkpoint& c : checkpoints) {
        RunTo(c.at);
        EXPECT_NEAR(fill->fillAmount(), c.fill, c.tolerance + 1e-6f) << "at " << c.at;
        EXPECT_EQ(SceneManager::ActiveScene().name, kLoadingSceneName) << "at " << c.at;
    }
    RunTo(5.7);
    EXPECT_EQ(SceneManager::ActiveScene().name, kGameSceneName);
    EXPECT_EQ(nextSceneCalls, 1);
    EXPECT_FALSE(cv::CV_FirebaseInit::isFirebaseRemoteConfigInitialized.load());

    RunTo(20.0);
    EXPECT_TRUE(cv::CV_FirebaseInit::isFirebaseRemoteConfigInitialized.load());
    EXPECT_EQ(Entered(kGameSceneName), 1u);
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), 0u);
}

// Remote values in mid-way (a later run's 1 s wait and quick answers): the bar finishes from where it
// is within 0.3 s, once, and the game scene comes in once.
TEST_F(StartupScenes, RemoteValuesMidwayFinishTheBarInAThirdOfASecondAndLetTheGameInOnce) {
    ServeRemote(0.4);
    StartAtLoading(1.0f);
    StepFrames(1);
    double remoteAt = -1.0;
    float fillAtRemote = -1.0f;
    const platform::Subscription probe = db->services.remote.OnRemoteConfigCompleted.Register([&] {
        remoteAt = platform::Time::realtimeSinceStartupAsDouble();
        fillAtRemote = fill->fillAmount();
    });
    const double start = platform::Time::realtimeSinceStartupAsDouble();
    RunTo(3.0);
    ASSERT_GT(remoteAt, 0.0) << "the remote values did not come";
    remoteAt -= start;
    EXPECT_NEAR(remoteAt, 2.6, 0.15);
    EXPECT_GT(fillAtRemote, 0.3f);
    EXPECT_LT(fillAtRemote, 0.7f);
    EXPECT_EQ(SceneManager::ActiveScene().name, kLoadingSceneName);
    RunTo(remoteAt + 0.3 + 0.1);
    EXPECT_EQ(nextSceneCalls, 1);
    EXPECT_EQ(SceneManager::ActiveScene().name, kGameSceneName);
    RunTo(8.0);
    EXPECT_EQ(nextSceneCalls, 1);
    EXPECT_EQ(Entered(kGameSceneName), 1u);
    EXPECT_TRUE(SkinsInServerOrder());
}

// The remote values' completion reaches the ads bridge's start first, then the skins order, then the
// bar: a sink reads what each step finds done when it writes its line.
TEST_F(StartupScenes, RemoteCompletionStartsTheAdsThenOrdersTheSkinsThenStopsTheBar) {
    struct Seen {
        std::string text;
        bool adsListsParsed;
        bool skinsOrdered;
    };
    class Probe : public platform::LogSink {
    public:
        explicit Probe(const AssetDatabase& db) : db_(db) {}
        void Write(const platform::LogEntry& entry) override {
            if (entry.text.find("SKIN ORDER") != std::string::npos ||
                entry.text.find("STOP PROGRESS BAR") != std::string::npos) {
                seen.push_back({entry.text, vora::Status::VORA_SDKs.has_value(),
                                db_.meta.skinsToUse[0] == db_.meta.skinsList[MetaAssets::kSkinCount - 1]});
            }
        }
        std::vector<Seen> seen;

    private:
        const AssetDatabase& db_;
    };
    cv::CV_Logs::debugLogs = true;
    auto probe = std::make_shared<Probe>(*db);
    platform::Log::AddSink(probe);
    ServeRemote(0.1);
    StartAtLoading();
    Advance(6.0);
    platform::Log::RemoveSink(probe);

    ASSERT_EQ(probe->seen.size(), 2u);
    EXPECT_NE(probe->seen[0].text.find("SKIN ORDER"), std::string::npos);
    EXPECT_TRUE(probe->seen[0].adsListsParsed) << "the skins order ran before the ads bridge's start";
    EXPECT_FALSE(probe->seen[0].skinsOrdered);
    EXPECT_NE(probe->seen[1].text.find("STOP PROGRESS BAR"), std::string::npos);
    EXPECT_TRUE(probe->seen[1].skinsOrdered) << "the bar stopped before the skins order";
    EXPECT_EQ(SceneManager::ActiveScene().name, kGameSceneName);
    // The fair-play gate's start, asked between the ads' start and the skins order, comes through the
    // dispatcher: the gate stands over the game scene.
    EXPECT_TRUE(log().Contains("FairPlay: INITIALIZE"));
    EXPECT_TRUE(cv::CV_Fairplay::instance.get() != nullptr);
}

// The game scene takes its load time: activation asked at 40 % waits, saying so with a whole number,
// and lets the scene in once it is ready.
TEST_F(StartupScenes, ActivationAtFortyPercentWaitsForTheGameScene) {
    ServeRemote(3.0);
    constexpr double kFrame = 0.125;  // frames of 1/8 s add up exactly
    StartGame(*db, kLoadingSceneBuildIndex);
    loader = GameObject::Find(kSceneLoaderName)->GetComponent<game::LoadNextSceneAsync>();
    loader->debugON = true;
    // 40 % of the way to 0.9 is 4/9 of the load time; the last frame is short by the scene
    // manager's rounding slack.
    const double toForty = kGameSceneLoadSeconds * 4.0 / 9.0;
    const int frames = static_cast<int>(std::lround(toForty / kFrame));
    ASSERT_DOUBLE_EQ(frames * kFrame, toForty);
    StepFrames(frames - 1, kFrame);
    StepFrames(1, kFrame - kGameSceneLoadSeconds * 1e-6);
    ASSERT_EQ(loader->asyncLoad->buildIndex(), kGameSceneBuildIndex);
    ASSERT_EQ(loader->asyncLoad->progress(), 0.4f);
    loader->ActivateLoadedScene();
    StepFrames(2, kFrame);
    EXPECT_TRUE(log().Contains("SCENE LOADER : NEXT SCENE STILL NOT LOADED -> 40%"));
    EXPECT_EQ(SceneManager::ActiveScene().name, kLoadingSceneName);
    Advance(kGameSceneLoadSeconds);
    EXPECT_EQ(SceneManager::ActiveScene().name, kGameSceneName);
    EXPECT_EQ(Entered(kGameSceneName), 1u);
}

// The bar and the consent flow may ask from other threads: two at once let the game scene in once.
TEST_F(StartupScenes, ConcurrentActivationFromTwoThreadsLetsTheGameSceneInOnce) {
    ServeRemote(3.0);
    StartAtLoading();
    StepFrames(1);
    std::thread first([this] { loader->ActivateLoadedScene(); });
    std::thread second([this] { loader->ActivateLoadedScene(); });
    first.join();
    second.join();
    Advance(kGameSceneLoadSeconds + 0.5);
    EXPECT_EQ(SceneManager::ActiveScene().name, kGameSceneName);
    EXPECT_EQ(Entered(kGameSceneName), 1u);
}

// A start at the game scene (in-process tests of the game) has every service of the start-up scenes,
// remote configuration and the skins order included, and none of their screens; the skins order
// outlives the game scene's load and hears the remote values.
TEST_F(StartupScenes, AStartAtTheGameSceneHasTheStartupServicesButNoStartupScreens) {
    ServeRemote(0.1);
    StartGame(*db, kGameSceneBuildIndex);
    EXPECT_EQ(SceneManager::ActiveScene().name, kGameSceneName);
    for (const char* name :
         {"CV_IDGenerator", "VORA_Manager", "CV_PurchaseHandler", "CV_FirebaseInit", kSkinsOrderName}) {
        SCOPED_TRACE(name);
        const GameObject* object = GameObject::Find(name);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->persistent());
    }
    for (const char* name : {kConsentCanvasName, kLoadingCanvasName, kConsentObjectName, kSceneLoaderName}) {
        EXPECT_EQ(GameObject::Find(name), nullptr) << name;
    }
    ASSERT_NE(GameObject::Find(kSkinsOrderName)->GetComponent<game::SkinsOrderManager>(), nullptr);
    Advance(6.0);
    EXPECT_TRUE(cv::CV_FirebaseInit::isFirebaseRemoteConfigInitialized.load());
    EXPECT_TRUE(SkinsInServerOrder());
    EXPECT_TRUE(vora::Status::VORA_SDKs.has_value());
    EXPECT_EQ(Entered(kGameSceneName), 1u);
}

TEST_F(StartupScenes, AStartOutsideTheBuildListIsAnErrorAndStartsAtConsent) {
    StartGame(*db, 7);
    EXPECT_EQ(SceneManager::ActiveScene().name, kConsentSceneName);
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), 1u);
}

}  // namespace
}  // namespace content
