/*
 * Checks how skins are offered, claimed and shown, using the skin manager together with the player
 * data manager it depends on. The stored offer count does two jobs: it is the index of the next
 * skin to offer, and the skin before it is the one that can be claimed. Claiming raises
 * OnAddANewSkin, the player data adds and equips the skin, and the slices' material follows. The
 * results are read back as texture names from the two materials and the preview sprite.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/AssetDatabase.h"
#include "game/meta/SO_SkinManager.h"
#include "platform/storage/SecurePrefs.h"
#include "services/CV_Logs.h"
#include "tests/support/EngineFixture.h"

namespace game::test {
namespace {

using platform::LogSeverity;
using platform::SecurePrefs;

// The skins as the program wires them (twelve skins, the player data beside them), over a fresh
// data folder. Load() runs the load phase's two steps in their order.
class Skins : public platform::test::EngineFixture {
protected:
    // The debug flag is shared by the whole process, so its former value is kept for TearDown to
    // restore.
    void SetUp() override {
        EngineFixture::SetUp();
        debugLogs_ = cv::CV_Logs::debugLogs.exchange(true);
        db_ = std::make_unique<content::AssetDatabase>();
    }
    void TearDown() override {
        db_.reset();
        cv::CV_Logs::debugLogs = debugLogs_;
        EngineFixture::TearDown();
    }

    // LoadData has to come first: it puts the stored skin index into the shared value from which
    // LoadSkin picks the slices' look.
    void Load() {
        db_->meta.dataManager.LoadData();
        skins().LoadSkin();
    }

    SO_SkinManager& skins() { return db_->meta.skinManager; }
    content::MetaAssets& meta() { return db_->meta; }
    // The texture names on the slices' material and on the preview's.
    std::string SliceLook() const { return LookOf(*db_->game.sliceMaterial); }
    std::string PreviewLook() const { return LookOf(*db_->game.nextSkinMaterial); }
    // Gives "none" for a material without a texture, so tests can compare names without checking
    // for null.
    static std::string LookOf(const platform::Material& m) {
        const auto texture = m.GetTexture(SO_SkinManager::kTextureProperty);
        return texture ? texture->name() : "none";
    }
    // A missing sprite and a sprite without a texture both read as "none".
    static std::string SpriteLook(const std::shared_ptr<const platform::Sprite>& sprite) {
        return sprite && sprite->texture() ? sprite->texture()->name() : "none";
    }

private:
    std::unique_ptr<content::AssetDatabase> db_;
    bool debugLogs_ = false;
};

TEST_F(Skins, AFreshInstallShowsTheDefaultLookAndPreviewsSkinZero) {
    // Stops the test on a wrong count, since the loop below indexes twelve entries in both lists.
    ASSERT_EQ(meta().skinsToUse.Count(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(meta().skinsToUse[i], meta().skinsList[i]) << "the game's list starts in the default order";
    }
    Load();
    EXPECT_EQ(skins().GetnumOfProposed(), 0);
    EXPECT_FALSE(skins().NotihingToPropouse());
    EXPECT_EQ(SliceLook(), "skin_default");
    // The offer count is 0, so the preview shows skin 0 as the next one.
    EXPECT_EQ(PreviewLook(), "skin_00");
    EXPECT_EQ(SpriteLook(skins().nextSkinSprite), "skin_00");
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
    EXPECT_FALSE(SecurePrefs::HasKey("num_proposed")) << "loading writes nothing";
}

TEST_F(Skins, ASpriteCoversTheWholeTextureAboutItsCentre) {
    // Works without Load(), as a sprite needs only the list of skins.
    const auto sprite = skins().GetSprite(7);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture(), meta().skinsToUse[7].Texture);
    EXPECT_EQ(sprite->rect(), (platform::Rect{0.0f, 0.0f, 256.0f, 256.0f}));
    EXPECT_EQ(sprite->pivot().x, 0.5f);
    EXPECT_EQ(sprite->pivot().y, 0.5f);
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
    // A new sprite each time, over the same texture.
    EXPECT_NE(skins().GetSprite(7), sprite);
    // Valid indexes run from 0 to 11. The first one past the end and a negative one both give
    // null.
    EXPECT_EQ(skins().GetSprite(12), nullptr);
    EXPECT_EQ(skins().GetSprite(-1), nullptr);
}

TEST_F(Skins, OfferingTheNextSkinStoresTheCountAndLeavesThePreviewOnTheSkinJustOffered) {
    Load();
    skins().UpdateProposedSkin();
    EXPECT_EQ(skins().GetnumOfProposed(), 1);
    EXPECT_EQ(SecurePrefs::GetInt("num_proposed", -1), 1);
    // The count went from 0 to 1 and the sprite follows at once, while the preview material waits
    // for SetSkins.
    EXPECT_EQ(SpriteLook(skins().nextSkinSprite), "skin_01");
    EXPECT_EQ(PreviewLook(), "skin_00") << "the level end shows the skin just made claimable";
    skins().SetSkins();
    EXPECT_EQ(PreviewLook(), "skin_01");
}

TEST_F(Skins, WithAllTwelveOfferedThereIsNothingMoreToOffer) {
    // Eleven skins have been offered, so index 11, the last of the twelve, is next.
    SecurePrefs::SetInt("num_proposed", 11);
    Load();
    EXPECT_EQ(PreviewLook(), "skin_11");
    skins().UpdateProposedSkin();
    EXPECT_EQ(skins().GetnumOfProposed(), 12);
    EXPECT_TRUE(skins().NotihingToPropouse());
    EXPECT_EQ(skins().nextSkinSprite, nullptr);

    // Another offer at the end must not push the count to 13, nor may SetSkins look up a skin at
    // index 12.
    skins().UpdateProposedSkin();
    skins().SetSkins();
    EXPECT_EQ(skins().GetnumOfProposed(), 12);
    EXPECT_EQ(SecurePrefs::GetInt("num_proposed", -1), 12);
    EXPECT_EQ(skins().nextSkinSprite, nullptr);
    EXPECT_EQ(PreviewLook(), "skin_11") << "the preview keeps what it has";
}

TEST_F(Skins, ClaimingTheOfferedSkinPutsItOnTheSlicesAtOnce) {
    // With three skins offered, the latest is index 3 - 1 = 2, and that is the one claimed.
    SecurePrefs::SetInt("num_proposed", 3);
    Load();
    std::vector<int> added;
    auto recorder = meta().OnAddANewSkin.Register(
        std::function<void(const int&)>([&](const int& i) { added.push_back(i); }));
    skins().AddNewSkin();
    EXPECT_EQ(added, std::vector<int>{2});
    // The player data did this in its own handler for the same channel, equipping the skin as well
    // as adding it.
    EXPECT_EQ(meta().currentCollectionSkins.list(), std::vector<int>{2});
    EXPECT_EQ(meta().currentSkinIndex.Value(), 2);
    // Without waiting for the next level.
    EXPECT_EQ(SliceLook(), "skin_02");

    meta().OnEquipSkin.Raise(2);  // already equipped: nothing changes
    EXPECT_EQ(SliceLook(), "skin_02");
}

TEST_F(Skins, WithNothingOfferedThereIsNoSkinToAdd) {
    Load();
    std::vector<int> added;
    auto recorder = meta().OnAddANewSkin.Register(
        std::function<void(const int&)>([&](const int& i) { added.push_back(i); }));
    // With a count of 0 the claim would mean index -1, which is the default look and no skin. An
    // error is logged and the channel isn't raised.
    skins().AddSkin();
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(meta().currentCollectionSkins.list().empty());
    EXPECT_EQ(log().Count(LogSeverity::Error), 1u);
}

class StoredSkinOutsideTheList : public Skins, public ::testing::WithParamInterface<int> {};

TEST_P(StoredSkinOutsideTheList, ShowsTheDefaultLookWithOneErrorAndIsKept) {
    SecurePrefs::SetInt("cSkn", GetParam());
    Load();
    EXPECT_EQ(SliceLook(), "skin_default");
    EXPECT_EQ(log().Count(LogSeverity::Error), 1u);
    // The bad index is kept in storage and in the shared value; only the look falls back.
    EXPECT_EQ(SecurePrefs::GetInt("cSkn", 0), GetParam());
    EXPECT_EQ(meta().currentSkinIndex.Value(), GetParam());
    // The next level starts in the default look again, without a new complaint of the player
    // data's making.
    skins().SetSkins();
    EXPECT_EQ(SliceLook(), "skin_default");
}

// 12 is the first index past the list and -2 the first below the default look's -1.
INSTANTIATE_TEST_SUITE_P(Skins, StoredSkinOutsideTheList, ::testing::Values(12, 99, -2));

TEST_F(Skins, TheDefaultLookStoredIsNoFault) {
    SecurePrefs::SetInt("cSkn", -1);
    Load();
    EXPECT_EQ(SliceLook(), "skin_default");
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
}

TEST_F(Skins, AStoredOfferCountBeyondTheListCountsAsEverySkinOffered) {
    SecurePrefs::SetInt("num_proposed", 40);
    Load();
    EXPECT_EQ(skins().GetnumOfProposed(), 12);
    EXPECT_TRUE(skins().NotihingToPropouse());
    std::vector<int> added;
    auto recorder = meta().OnAddANewSkin.Register(
        std::function<void(const int&)>([&](const int& i) { added.push_back(i); }));
    // The stored 40 was reduced to 12, so the claim gives 12 - 1 = 11.
    skins().AddSkin();
    EXPECT_EQ(added, std::vector<int>{11}) << "the last skin of the list, not one past it";
}

}  // namespace
}  // namespace game::test
