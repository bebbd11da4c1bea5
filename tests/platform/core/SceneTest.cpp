#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

using ::testing::ElementsAre;

class Marker : public Component {
public:
    explicit Marker(std::vector<std::string>& out) : out_(out) {}
    void Awake() override { out_.push_back(name() + ".Awake(" + std::to_string(value) + ")"); }
    void OnDestroy() override { out_.push_back(name() + ".OnDestroy"); }
    int value = 0;

private:
    std::vector<std::string>& out_;
};

class SceneTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto builder = [this](std::string name) {
            return [this, name] {
                GameObject& o = GameObject::Create(name + "Object");
                o.AddComponent<Marker>(out).value = 1;  // set before Awake: the builder runs in a build scope
            };
        };
        SceneManager::SetBuildList({{"00_Start", builder("start")}, {"01_Loading", builder("loading")}});
        SceneManager::AddSceneLoaded([this](const Scene& s) { out.push_back("loaded " + s.name); });
    }
    std::vector<std::string> out;
};

TEST_F(SceneTest, AHeldLoadStopsAtNinetyPercentUntilActivationIsAllowed) {
    SceneManager::LoadScene(0);
    out.clear();
    auto op = SceneManager::LoadSceneAsync(1);
    ASSERT_NE(op, nullptr);
    op->SetAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    std::vector<float> progress;
    for (int i = 0; i < 5; ++i) {
        StepFrames(1);
        progress.push_back(op->progress());
    }
    EXPECT_THAT(progress, ElementsAre(0.45f, 0.9f, 0.9f, 0.9f, 0.9f));
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::ActiveScene().name, "00_Start");
    EXPECT_TRUE(out.empty());

    op->SetAllowSceneActivation(true);
    StepFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::ActiveScene(), (Scene{"01_Loading", 1}));
    EXPECT_THAT(out, ElementsAre("startObject.OnDestroy", "loadingObject.Awake(1)", "loaded 01_Loading"));
}

TEST_F(SceneTest, PersistentObjectsSurviveASceneLoadWithTheirChildren) {
    SceneManager::LoadScene(0);
    GameObject& keeper = GameObject::Create("keeper");
    GameObject& child = GameObject::Create("child", &keeper.transform());
    GameObject::DontDestroyOnLoad(child);  // marks the whole hierarchy
    Ref<GameObject> startObject = GameObject::Find("startObject");
    out.clear();
    SceneManager::LoadScene(1);
    EXPECT_TRUE(startObject.destroyed());
    EXPECT_FALSE(keeper.ref().destroyed());
    EXPECT_FALSE(child.ref().destroyed());
    EXPECT_TRUE(keeper.persistent());
    StepFrames(1);
    EXPECT_EQ(GameObject::Find("keeper"), &keeper);
}

TEST_F(SceneTest, LoadsAreServedOneAtATimeInRequestOrder) {
    auto first = SceneManager::LoadSceneAsync(0);
    auto second = SceneManager::LoadSceneAsync(1);
    first->SetAllowSceneActivation(false);
    StepFrames(4);
    EXPECT_FLOAT_EQ(second->progress(), 0.0f) << "a held load holds the ones behind it";
    first->SetAllowSceneActivation(true);
    StepFrames(1);
    EXPECT_TRUE(first->isDone());
    StepFrames(3);
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(SceneManager::ActiveScene().buildIndex, 1);
}

TEST_F(SceneTest, AnIndexOutsideTheBuildListIsRefusedWithAnError) {
    EXPECT_EQ(SceneManager::LoadSceneAsync(2), nullptr);
    SceneManager::LoadScene(-1);
    SceneManager::LoadScene("missing");
    EXPECT_EQ(log().Count(LogSeverity::Error), 3u);
    EXPECT_EQ(SceneManager::ActiveScene().buildIndex, -1);
    EXPECT_EQ(SceneManager::BuildIndexOf("01_Loading"), 1);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
}

}  // namespace
}  // namespace platform
