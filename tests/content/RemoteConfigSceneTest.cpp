/*
 * Runs the remote configuration against a simulated server on advanced time and checks where the
 * answers end up: in the remote assets, in the mediation's ad data and, for keys the server lacks,
 * in the unchanged defaults. The ad data is initialized with the game's defaults before the
 * configuration is made, so the server's answer has something to replace. A second test parses the
 * default skins order by itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "content/AssetDatabase.h"
#include "content/mediation/MediationAssets.h"
#include "content/services/RemoteConfig.h"
#include "game/meta/SkinsOrderManager.h"
#include "mediation/AdDataManager.h"
#include "mediation/MainThreadDispatcher.h"
#include "services/CV_FirebaseInit.h"
#include "tests/support/EngineFixture.h"

namespace content {
namespace {

using platform::LogSeverity;

class RemoteConfigScene : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        vora::MainThreadDispatcher::Create();
        db = std::make_unique<AssetDatabase>();
        remote = std::make_unique<RemoteAssets>();
        // The subscription is kept because its handler captures this; TearDown ends it before the
        // channel's owner, remote, is destroyed.
        completed = remote->OnRemoteConfigCompleted.Register([this] { ++completions; });
    }
    void TearDown() override {
        EngineFixture::TearDown();
        completed.Unregister();
        remote.reset();
        db.reset();
    }
    std::unique_ptr<AssetDatabase> db;
    std::unique_ptr<RemoteAssets> remote;
    platform::Subscription completed;
    int completions = 0;
};

TEST_F(RemoteConfigScene, TheFirstRunsRemoteValuesReachTheMediationsAdData) {
    using D = AdDataDefaults;
    vora::AdDataManager::Initialize(
        D::PayingInterstitialCount, D::PayingRewardedVideoCount, D::PlayerLTV, std::nullopt,
        std::string(D::BannerSDK), std::string(D::InterstitialSDK), std::string(D::RewardedVideoSDK),
        std::string(D::SDKs), D::InterstitialCooldown, D::RewardedVideoCooldown, D::BufferCheckInterval);
    MakeRemoteConfig(*db, *remote,
                     {[] { return std::string("install-id"); }, [] { return true; }, [] { return false; }});
    // The first run waits 3 s before it asks.
    Advance(3.0);
    EXPECT_EQ(completions, 0);
    Advance(3.0);
    // Six seconds have passed in total. Exactly one completion is required, as the values below
    // are read on the strength of it.
    ASSERT_EQ(completions, 1);

    // The simulated server answers the lists without "google", and "max" for the banner.
    EXPECT_EQ(remote->VORA_sdks.Value(), "max,levelplay");
    EXPECT_EQ(remote->VORA_banner_sdk.Value(), "max");
    const vora::AdData& data = *vora::AdDataManager::adData;
    EXPECT_EQ(data.SDKs, "max,levelplay");
    EXPECT_EQ(data.RewardedVideoSDK, "max,levelplay");
    EXPECT_EQ(data.InterstitialSDK, "max,levelplay");
    EXPECT_EQ(data.BannerSDK, "max");
    EXPECT_EQ(data.InterstitialCooldown, 30.0f);
    // LoadData must agree with the live object, new values included.
    EXPECT_EQ(vora::AdDataManager::LoadData(), data);

    // Keys the server does not know keep the game's defaults, and every default is a valid one.
    EXPECT_EQ(db->game.numberOfNextPieces.Value(), 3);
    EXPECT_EQ(db->game.initialScore.Value(), 100);
    EXPECT_EQ(db->game.growthFactor.Value(), 50.0);
    EXPECT_EQ(remote->LevelAdsActivation.Value(), 3);
    EXPECT_TRUE(remote->fairplayON.Value());
    // Compared with its own initial value, so the check survives a change of the default order.
    EXPECT_EQ(db->meta.skinsOrder.Value(), db->meta.skinsOrder.InitialValue());
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
    EXPECT_TRUE(cv::CV_FirebaseInit::isFirebaseRemoteConfigInitialized.load());
}

TEST_F(RemoteConfigScene, TheSkinsOrdersDefaultIsTheIdentityOrder) {
    const std::string& order = db->meta.skinsOrder.InitialValue();
    std::string error;
    const auto indices = game::SkinsOrderManager::ParseOrder(order, MetaAssets::kSkinCount, &error);
    // The optional is dereferenced in the loop, so a failed parse has to stop the test here and
    // show its error text.
    ASSERT_TRUE(indices.has_value()) << error;
    for (int i = 0; i < MetaAssets::kSkinCount; ++i) {
        // In the identity order position 0 holds 0, position 1 holds 1 and so on up to kSkinCount
        // - 1.
        EXPECT_EQ((*indices)[static_cast<size_t>(i)], i);
    }
}

}  // namespace
}  // namespace content
