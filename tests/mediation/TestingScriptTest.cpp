#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mediation/AdDataManager.h"
#include "mediation/Status.h"
#include "mediation/TestingScript.h"
#include "mediation/VORA_Manager.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/storage/SaveWriter.h"
#include "tests/mediation/MediationFixture.h"
#include "tests/mediation/SampleAdData.h"

namespace vora {
namespace {

using platform::LogSeverity;

class TestingScriptTest : public test::MediationFixture {
protected:
    void SetUp() override {
        MediationFixture::SetUp();
        panel = &platform::GameObject::Create("Test panel").AddComponent<TestingScript>();
    }
    static bool FileExists() {
        platform::SaveWriter::Flush();
        return std::filesystem::exists(AdDataManager::FilePath());
    }

    // Borrowed: the component belongs to its game object.
    TestingScript* panel = nullptr;
};

TEST_F(TestingScriptTest, SeedingWritesTheTestValuesOnlyWhereNoFileExists) {
    panel->InitializeVORAData();
    ASSERT_TRUE(FileExists());
    // Members not set below are expected to keep their AdData defaults.
    AdData expected;
    expected.BannerSDK = "max";
    expected.InterstitialSDK = "max,levelplay";
    expected.RewardedVideoSDK = "max,levelplay";
    expected.SDKs = "max,levelplay";
    expected.InterstitialCooldown = 15.0f;
    expected.RewardedVideoCooldown = 3.0f;
    expected.BufferCheckInterval = 30.0f;
    EXPECT_EQ(AdDataManager::LoadData(), expected);

    // The sample differs from the seeded values, for example 30 against 15 seconds of interstitial
    // cooldown, so an overwrite would show.
    AdDataManager::adData = test::SampleAdData();
    AdDataManager::SaveData();
    // With the memory copy gone, the second call can only get the sample record back from the
    // file.
    AdDataManager::adData.reset();
    panel->InitializeVORAData();
    EXPECT_EQ(AdDataManager::adData, test::SampleAdData());
    EXPECT_EQ(AdDataManager::LoadData(), test::SampleAdData());
}

TEST_F(TestingScriptTest, ClearingTheSdkStringsSavesAtOnceWithoutEventsAndNeedsARecord) {
    CreateManager();
    int events = 0;
    VORA_Manager::Instance->UE_DestroyBanner.AddListener([&events] { ++events; });
    VORA_Manager::Instance->UE_Destroy_Interstitial.AddListener([&events] { ++events; });

    // Without a record in memory both calls do nothing: they neither create one nor write a file.
    panel->DestroyBanner();
    panel->DestroyInterstitial();
    EXPECT_FALSE(FileExists());
    EXPECT_FALSE(AdDataManager::adData.has_value());

    AdDataManager::adData = test::SampleAdData();
    panel->DestroyBanner();
    // Read from disk with no frame stepped in between, which proves the save happens inside the
    // call.
    EXPECT_EQ(AdDataManager::LoadData().BannerSDK, "");
    EXPECT_EQ(AdDataManager::LoadData().InterstitialSDK, "max,levelplay");
    panel->DestroyInterstitial();
    EXPECT_EQ(AdDataManager::LoadData().InterstitialSDK, "");
    // Gives an event raised in a later frame the chance to be counted.
    StepFrames(2);
    EXPECT_EQ(events, 0);
    // The listeners hold a reference to the local counter, so they must go before it does.
    VORA_Manager::Instance->UE_DestroyBanner.RemoveAllListeners();
    VORA_Manager::Instance->UE_Destroy_Interstitial.RemoveAllListeners();
}

TEST_F(TestingScriptTest, HidingTheBannerGoesThroughTheLiveManager) {
    panel->HideBanner();  // no manager: nothing
    EXPECT_EQ(log().Count(LogSeverity::Warning), 0u);
    CreateManager();
    panel->HideBanner();
    EXPECT_EQ(log().Texts(LogSeverity::Warning),
              std::vector<std::string>{"VORA_Manager-> can't hide banner beccause it is disabled!!!"});
    // Without a MAX banner the show on load asks nothing (a banner shown would need a loaded one).
    panel->ShowBannerOnLoad(true);
    // A warning that came a frame later would raise the count above the one from HideBanner.
    StepFrames(2);
    EXPECT_EQ(log().Count(LogSeverity::Warning), 1u);
}

}  // namespace
}  // namespace vora
