#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/meta/SkinsOrderManager.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Application.h"
#include "services/CV_Logs.h"
#include "tests/support/EngineFixture.h"

namespace game::test {
namespace {

using platform::LogSeverity;

// Three skins "a", "b", "c" in their default order, and the order manager on a scene object.
class SkinsOrder : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        debugLogs_ = cv::CV_Logs::debugLogs.exchange(true);
        for (const char* name : {"a", "b", "c"}) {
            textures_.push_back({platform::Texture::Create(name, 256, 256)});
        }
        // Both lists start equal, so "abc" means that nothing was changed.
        list_.list() = textures_;
        skinsToUse_.list() = textures_;
        platform::GameObject& object = platform::GameObject::Create("SkinsOrder");
        manager_ = &object.AddComponent<SkinsOrderManager>();
        manager_->list = &list_;
        manager_->skinsToUse = &skinsToUse_;
        manager_->skinsOrder = &order_;
        manager_->onRemoteLoaded = &remoteLoaded_;
        // Registered when enabled: wired after it woke, so enabled again.
        manager_->SetEnabled(false);
        manager_->SetEnabled(true);
    }
    void TearDown() override {
        cv::CV_Logs::debugLogs = debugLogs_;
        EngineFixture::TearDown();
    }

    // The value is set before the raise because the manager reads it while handling the raise.
    void Remote(const std::string& order) {
        order_.SetValue(order);
        remoteLoaded_.Raise();
    }
    // Joins the texture names in list order, so the skins c, a and b read as "cab".
    std::string Used() const {
        std::string names;
        for (const auto& skin : skinsToUse_.list()) {
            names += skin.Texture->name();
        }
        return names;
    }

    SkinsOrderManager* manager_ = nullptr;
    platform::StringVariable order_{"skinsOrder", ""};
    platform::VoidEventChannel remoteLoaded_{"onRemoteLoaded"};

private:
    std::vector<CV_Texture> textures_;
    CV_TextureValueList list_;
    CV_TextureValueList skinsToUse_;
    bool debugLogs_ = false;
};

struct OrderCase {
    const char* order;
    const char* used;   // the game's list afterwards
    const char* error;  // the start of the error logged, or nullptr for none
};

class RemoteOrders : public SkinsOrder, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(RemoteOrders, ReorderTheListOrLeaveItWithTheirError) {
    const OrderCase& c = GetParam();
    Remote(c.order);
    EXPECT_EQ(Used(), c.used);
    if (c.error == nullptr) {
        EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
    } else {
        // Has to stop on failure, because the next line takes the first error and there might be
        // none.
        ASSERT_EQ(log().Count(LogSeverity::Error), 1u);
        // rfind with position 0 matches only at the start of the text, so the detail after the
        // fixed part is left open.
        EXPECT_EQ(log().Texts(LogSeverity::Error).front().rfind(c.error, 0), 0u)
            << log().Texts(LogSeverity::Error).front();
    }
}

constexpr const char* kSize = "Data Maanger :CHECK REMOTE SKINS ORDER, NOT SAME SIZE!!!";
constexpr const char* kSetList = "Data Maanger :CHECK REMOTE SKINS ORDER, ERROR ON SET LIST:";

INSTANTIATE_TEST_SUITE_P(
    SkinsOrder, RemoteOrders,
    ::testing::Values(OrderCase{"2,0,1", "cab", nullptr}, OrderCase{" 2 , +0,1", "cab", nullptr},
                      OrderCase{"0,0,0", "aaa", nullptr}, OrderCase{"2,0", "abc", kSize},
                      OrderCase{"0,1,2,0", "abc", kSize}, OrderCase{"0,5,1", "abc", kSetList},
                      OrderCase{"0,-1,1", "abc", kSetList}, OrderCase{"0,x,1", "abc", kSetList},
                      OrderCase{"0,99999999999,1", "abc", kSetList}, OrderCase{"0,1,", "abc", kSetList},
                      OrderCase{"x,0", "abc", kSetList}, OrderCase{"0,5", "abc", kSize},
                      OrderCase{"", "abc", nullptr}, OrderCase{"  ", "abc", nullptr}));

TEST_F(SkinsOrder, TheOrderIsLoggedAndABadLastPieceChangesNothingBeforeIt) {
    Remote("2,0,1");
    EXPECT_TRUE(log().Contains("Data Manager : SKIN ORDER = 2,0,1"));
    // The first two pieces are valid and only the 7 is out of range, so a list filled piece by
    // piece would already have changed.
    Remote("1,1,7");
    EXPECT_EQ(Used(), "cab") << "a refused order leaves the last good one";
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "7"));
}

TEST_F(SkinsOrder, NothingHappensInTheEditorWithoutDebugNorWhileDisabled) {
    // In the editor a remote order is ignored unless debug is set, as the two raises below show.
    platform::Application::SetIsEditor(true);
    Remote("2,0,1");
    EXPECT_EQ(Used(), "abc");
    manager_->debug = true;
    Remote("1,2,0");
    EXPECT_EQ(Used(), "bca");
    // Leaves the editor again, so that being disabled is the only reason for the last order to be
    // ignored.
    platform::Application::SetIsEditor(false);

    manager_->SetEnabled(false);
    Remote("0,0,0");
    EXPECT_EQ(Used(), "bca");
}

}  // namespace
}  // namespace game::test
