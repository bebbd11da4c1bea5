#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/AssetDatabase.h"
#include "game/meta/SO_DataManager.h"
#include "platform/storage/Application.h"
#include "platform/storage/SecurePrefs.h"
#include "services/CV_Logs.h"
#include "tests/support/EngineFixture.h"

namespace game::test {
namespace {

using platform::LogSeverity;
using platform::SecurePrefs;

// The largest level and the largest coupon count the tests expect; one more would overflow 32
// bits.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Records the order of the mediation calls a purchase makes.
class RecordingAdsRemoval : public AdsRemoval {
public:
    void DestroyBanner() override { calls.push_back("banner"); }
    void DestroyInterstitial() override { calls.push_back("interstitial"); }
    std::vector<std::string> calls;
};

// The player data as the program wires it, over a fresh data folder; every raise of the
// channels it tells through is recorded.
class PlayerData : public platform::test::EngineFixture {
protected:
    // Debug logging is a process-wide flag, so its old value is kept here and put back in
    // TearDown. It is switched on before the database is built, so messages from that moment on
    // can be checked.
    void SetUp() override {
        EngineFixture::SetUp();
        debugLogs_ = cv::CV_Logs::debugLogs.exchange(true);
        db_ = std::make_unique<content::AssetDatabase>();
        auto& m = db_->meta;
        Record(m.CV_OnCouponInit, "init");
        Record(m.CV_OnCouponAdded_SUCCESS, "added");
        Record(m.CV_OnCouponRemove, "removed");
        recorders_.push_back(m.CV_ADS_RequestNOAds.Register([this] { raised.push_back("noAds"); }));
        recorders_.push_back(m.SNG_LVL_Completed.Register([this] { raised.push_back("levelCompleted"); }));
        recorders_.push_back(m.SNG_ACH_Unlocked.Register([this] { raised.push_back("skinUnlocked"); }));
    }
    // The recorders go before the database because their channels live inside it, and a
    // subscription should not outlast its channel.
    void TearDown() override {
        recorders_.clear();
        db_.reset();
        cv::CV_Logs::debugLogs = debugLogs_;
        EngineFixture::TearDown();
    }

    // Each raise becomes one string of name and count, such as "init 12", so a single list shows
    // both the values and their order. The name is captured by copy because the callback runs long
    // after this function has returned.
    void Record(platform::TextEventChannel& channel, std::string name) {
        recorders_.push_back(channel.Register(std::function<void(const std::string&)>(
            [this, name](const std::string& count) { raised.push_back(name + " " + count); })));
    }

    content::MetaAssets& meta() { return db_->meta; }
    SO_DataManager& data() { return db_->meta.dataManager; }
    // This value counts from 1, while currentLevelIndex and the stored "svdLVL" count from 0. A
    // stored 4 therefore shows as level 5.
    int Level() const { return db_->game.CurrentLevel.Value(); }
    // Returns a copy, so an expectation compares a snapshot and can't alter the collection.
    std::vector<int> Skins() const { return db_->meta.currentCollectionSkins.list(); }
    // Replaces the question the manager asks about running ads with a fixed answer. Only when it
    // is true does a purchase have to call on the ads removal.
    void SetAdsOn(bool on) {
        data().adsStillOn = [on] { return on; };
    }

    // Holds what every recorded channel told, in the order of the raises. Tests clear it after
    // loading when the "init" entry would get in the way.
    std::vector<std::string> raised;
    RecordingAdsRemoval mediation;

private:
    std::unique_ptr<content::AssetDatabase> db_;
    std::vector<platform::Subscription> recorders_;
    bool debugLogs_ = false;
};

TEST_F(PlayerData, AFreshInstallLoadsLevelOneTheDefaultLookNoSkinsAndNoCoupons) {
    data().LoadData();
    EXPECT_TRUE(data().loaded);
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(meta().currentLevelIndex.Value(), 0);
    // -1 stands for the default look, so it is a valid value here and not a sign of failure.
    EXPECT_EQ(meta().currentSkinIndex.Value(), -1);
    EXPECT_TRUE(Skins().empty());
    EXPECT_EQ(data().GetCoupons(), "0");
    EXPECT_FALSE(data().CanUseCoupon());
    EXPECT_EQ(raised, std::vector<std::string>{"init 0"});
    EXPECT_TRUE(log().Contains("<color=yellow>CV_DataManager: Initialize Variables</color>"));
    EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
    // Loading writes nothing.
    EXPECT_FALSE(SecurePrefs::HasKey("svdLVL"));
    // The count shown as "0" above comes from a missing key, which the load leaves missing.
    EXPECT_FALSE(SecurePrefs::HasKey("key_COUP_st"));
}

TEST_F(PlayerData, LoadingReadsTheStoredProgressIntoTheSharedValues) {
    SecurePrefs::SetInt("key_COUP_st", 12);
    SecurePrefs::SetInt("svdLVL", 4);
    SecurePrefs::SetInt("cSkn", 2);
    SecurePrefs::SetString("cSknLst", "3,0,2");
    meta().currentCollectionSkins.Add(9);  // whatever the list held before is dropped

    data().LoadData();
    // The stored index 4 becomes level 5, while the index itself is shared unchanged on the next
    // line.
    EXPECT_EQ(Level(), 5);
    EXPECT_EQ(meta().currentLevelIndex.Value(), 4);
    EXPECT_EQ(meta().currentSkinIndex.Value(), 2);
    // The stored order is kept; the collection isn't sorted.
    EXPECT_EQ(Skins(), (std::vector<int>{3, 0, 2}));
    EXPECT_EQ(raised, std::vector<std::string>{"init 12"});
    EXPECT_TRUE(data().CanUseCoupon());
}

// Every paid reward asks the same question: a coupon first, even in the editor; the editor's
// pass only without one; a video otherwise. No data at all counts as no coupon.
TEST_F(PlayerData, APaidRewardTakesACouponFirstThenTheEditorsPassThenAVideo) {
    struct Case {
        int coupons;
        bool editor;
        bool withData;
        RewardPayment expected;
    };
    const Case cases[] = {
        {1, false, true, RewardPayment::Coupon},     {1, true, true, RewardPayment::Coupon},
        {0, true, true, RewardPayment::EditorPass},  {0, false, true, RewardPayment::Video},
        {1, true, false, RewardPayment::EditorPass}, {1, false, false, RewardPayment::Video},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "coupons " << c.coupons << " editor " << c.editor << " data " << c.withData);
        SecurePrefs::SetInt("key_COUP_st", c.coupons);
        data().LoadData();
        platform::Application::SetIsEditor(c.editor);
        EXPECT_EQ(SO_DataManager::ChoosePayment(c.withData ? &data() : nullptr), c.expected);
    }
}

// ---- coupons bought --------------------------------------------------------------------------------

struct GrantCase {
    const char* name;
    int amount;
    bool loadedFirst;
    bool adsOn;
    bool removalSet;
    int stored;  // before
    int expected;
    std::vector<std::string> raised;
    std::vector<std::string> destroys;
    bool error;
};

class Grants : public PlayerData, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(Grants, StoreTheCouponsAndEndAdsAsTheCaseSays) {
    const GrantCase& c = GetParam();
    SecurePrefs::SetInt("key_COUP_st", c.stored);
    SetAdsOn(c.adsOn);
    data().adsRemoval = c.removalSet ? &mediation : nullptr;
    if (c.loadedFirst) {
        data().LoadData();
        raised.clear();
    }

    meta().OnCouponAdded.Raise(c.amount);
    EXPECT_EQ(SecurePrefs::GetInt("key_COUP_st", -1), c.expected);
    EXPECT_EQ(raised, c.raised);
    EXPECT_EQ(mediation.calls, c.destroys);
    EXPECT_EQ(log().Count(LogSeverity::Error), c.error ? 1u : 0u);
    if (c.error) {
        EXPECT_TRUE(log().Contains(LogSeverity::Error, "CV_DataManager: can't remove the ads"));
    }
    EXPECT_EQ(data().GetCoupons(), std::to_string(c.expected));
    // Every accepted grant buys the ads off, whether or not there were ads left to remove.
    EXPECT_EQ(SecurePrefs::GetBool("noAdsBought", false), c.amount != 7);
}

// Where the channels are told, the coupon count comes before the request for no ads. In the
// saturating case kMax - 100 plus 500 would pass the limit by 400, so the result is kMax itself.
INSTANTIATE_TEST_SUITE_P(
    Purchases, Grants,
    ::testing::Values(
        // Not a product's amount: nothing happens at all.
        GrantCase{"SevenIsIgnored", 7, true, true, true, 5, 5, {}, {}, false},
        GrantCase{"TenWithAdsOn",
                  10,
                  true,
                  true,
                  true,
                  5,
                  15,
                  {"added 15", "noAds"},
                  {"banner", "interstitial"},
                  false},
        // No product gives 500, but the amount is accepted.
        GrantCase{"FiveHundred",
                  500,
                  true,
                  true,
                  true,
                  0,
                  500,
                  {"added 500", "noAds"},
                  {"banner", "interstitial"},
                  false},
        // Before the load the purchase is stored and the ads still go, but nobody is told yet.
        GrantCase{"BeforeLoad", 25, false, true, true, 3, 28, {}, {"banner", "interstitial"}, false},
        // Without a banner or interstitial SDK there is nothing to destroy.
        GrantCase{"WithoutAdSdks", 50, true, false, true, 0, 50, {"added 50", "noAds"}, {}, false},
        // Ads on and nothing to remove them with: said as an error, the coupons still arrive.
        GrantCase{"NoAdsRemoval", 120, true, true, false, 0, 120, {"added 120", "noAds"}, {}, true},
        // A stored count below 0 counts as none.
        GrantCase{"OverANegativeCount", 300, true, false, true, -40, 300, {"added 300", "noAds"}, {}, false},
        // At the top of 32 bits the count stops instead of wrapping to a negative number.
        GrantCase{"Saturates",
                  500,
                  true,
                  false,
                  true,
                  kMax - 100,
                  kMax,
                  {"added " + std::to_string(kMax), "noAds"},
                  {},
                  false}),
    [](const ::testing::TestParamInfo<GrantCase>& p) { return std::string(p.param.name); });

TEST_F(PlayerData, APurchaseIsOnDiskAtOnce) {
    data().LoadData();
    meta().OnCouponAdded.Raise(25);
    SecurePrefs::Reload();  // what a new run would find if this one died now
    EXPECT_EQ(SecurePrefs::GetInt("key_COUP_st", -1), 25);
    EXPECT_TRUE(SecurePrefs::GetBool("noAdsBought", false)) << "not in the coupons' save";
}

// ---- coupons spent ---------------------------------------------------------------------------------

struct SpendCase {
    const char* name;
    int stored;
    bool loadedFirst;
    int left;
};

class Spends : public PlayerData, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(Spends, StoreOneCouponLessButNeverBelowZero) {
    const SpendCase& c = GetParam();
    SecurePrefs::SetInt("key_COUP_st", c.stored);
    if (c.loadedFirst) {
        data().LoadData();
        raised.clear();
    }
    meta().OnUsedACupon.Raise();
    EXPECT_EQ(SecurePrefs::GetInt("key_COUP_st", -1), c.left);
    // The removal is told even at zero and even before the load, unlike a purchase, which stays
    // quiet until the data is loaded.
    EXPECT_EQ(raised, std::vector<std::string>{"removed " + std::to_string(c.left)});
}

// Three becomes 2 and zero stays 0. A stored -2 counts as none and is written back as 0, so
// spending also repairs the stored value.
INSTANTIATE_TEST_SUITE_P(Coupons, Spends,
                         ::testing::Values(SpendCase{"AtZero", 0, true, 0}, SpendCase{"OfThree", 3, true, 2},
                                           // Spent from the stored count, not over it.
                                           SpendCase{"BeforeLoad", 4, false, 3},
                                           SpendCase{"FromANegativeCount", -2, true, 0}),
                         [](const ::testing::TestParamInfo<SpendCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(PlayerData, CouponsBelowZeroReadAsNoneWhereverTheyAreRead) {
    SecurePrefs::SetInt("key_COUP_st", -5);
    EXPECT_FALSE(data().CanUseCoupon());  // before the load: read from storage
    EXPECT_EQ(data().GetCoupons(), "0");
    data().LoadData();
    // The channel tells the corrected count and not the stored -5, so listeners never have to
    // handle a negative number.
    EXPECT_EQ(raised, std::vector<std::string>{"init 0"});
    EXPECT_FALSE(data().CanUseCoupon());
}

TEST_F(PlayerData, OnceLoadedTheCountInMemoryAnswersWhetherACouponCanBeUsed) {
    SecurePrefs::SetInt("key_COUP_st", 1);
    data().LoadData();
    // Storage is changed behind the manager's back, so the answer below can only come from the 1
    // held in memory.
    SecurePrefs::SetInt("key_COUP_st", 0);
    EXPECT_TRUE(data().CanUseCoupon());
    // GetCoupons reads the storage again and brings memory along.
    EXPECT_EQ(data().GetCoupons(), "0");
    // GetCoupons has just replaced the 1 in memory with 0, so a call that looks like a plain read
    // changes this answer.
    EXPECT_FALSE(data().CanUseCoupon());
}

// ---- level -----------------------------------------------------------------------------------------

TEST_F(PlayerData, AWonLevelMovesTheLevelOnByOneAndStoresIt) {
    SecurePrefs::SetInt("svdLVL", 2);
    data().LoadData();
    // The value raised is the new level, not its index. Stored index 2 is level 3, so 4 is the one
    // upgrade accepted, and index 3 is what gets saved.
    meta().OnUpgradeLevel.Raise(4);
    EXPECT_EQ(Level(), 4);
    EXPECT_EQ(meta().currentLevelIndex.Value(), 3);
    EXPECT_EQ(SecurePrefs::GetInt("svdLVL", -1), 3);
    // Checks the last entry because the load has already put "init 0" in the list.
    EXPECT_EQ(raised.back(), "levelCompleted");
    EXPECT_TRUE(log().Contains("CV_DataManager: CAN update level:from 3 to 4"));
}

TEST_F(PlayerData, ALevelUpgradeThatSkipsALevelOrDisagreesWithStorageChangesNothing) {
    SecurePrefs::SetInt("svdLVL", 4);
    data().LoadData();
    ASSERT_EQ(Level(), 5);
    // The level in memory is 5, so only 6 would be the next one.
    meta().OnUpgradeLevel.Raise(7);  // L + 2
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "CV_DataManager: Error on upgrade level!!!"));

    SecurePrefs::SetInt("svdLVL", 3);  // storage says level 4
    // 6 does follow level 5 in memory, but storage now says level 4. Both have to agree before an
    // upgrade is accepted.
    meta().OnUpgradeLevel.Raise(6);
    EXPECT_TRUE(log().Contains(LogSeverity::Error,
                               "CV_DataManager: can't update level:trying update to 6 the current level 4"));
    EXPECT_EQ(log().Count(LogSeverity::Error), 2u);
    EXPECT_EQ(Level(), 5);
    EXPECT_EQ(meta().currentLevelIndex.Value(), 4);
    // The refused upgrade leaves the differing index in storage; it isn't brought back in line
    // with memory.
    EXPECT_EQ(SecurePrefs::GetInt("svdLVL", -1), 3);
    // Only the load was told; neither refusal raised the completed channel.
    EXPECT_EQ(raised, std::vector<std::string>{"init 0"});
}

// A saved index outside 0 .. max - 1 has no level to show: it reads as level 1, so the first win
// stores a sound index again.
TEST_F(PlayerData, AStoredLevelOutOfRangeReadsAsTheFirstLevelWithAnErrorAtEachRead) {
    // The values lie just below the range, at the far negative end and just above the range. kMax
    // is too high as an index because its level would be kMax + 1, which doesn't fit.
    for (const int stored : {-1, std::numeric_limits<int>::min(), kMax}) {
        SCOPED_TRACE(stored);
        // Each round starts with an empty log, so the error counts below belong to this stored
        // value alone.
        log().Clear();
        SecurePrefs::SetInt("svdLVL", stored);
        data().LoadData();
        EXPECT_EQ(Level(), 1);
        EXPECT_EQ(meta().currentLevelIndex.Value(), 0);
        EXPECT_EQ(log().Count(LogSeverity::Error), 1u);
        EXPECT_TRUE(log().Contains(LogSeverity::Error, "CV_DataManager: stored level index " +
                                                           std::to_string(stored) + " is out of range"));

        // The upgrade reads the stored index again and so logs the same error a second time. It
        // still succeeds, since the bad index counts as level 1 and 2 comes next, and index 1
        // replaces the bad value.
        meta().OnUpgradeLevel.Raise(2);
        EXPECT_EQ(log().Count(LogSeverity::Error), 2u);
        EXPECT_EQ(Level(), 2);
        EXPECT_EQ(SecurePrefs::GetInt("svdLVL", -1), 1);
    }
}

TEST_F(PlayerData, TheLastLevelHasNoNextLevel) {
    // The highest index that is still valid: it gives level kMax, which just fits.
    SecurePrefs::SetInt("svdLVL", kMax - 1);
    data().LoadData();
    ASSERT_EQ(Level(), kMax);
    // The next level must be worked out without wrapping, or this negative number would pass as
    // the level after kMax.
    meta().OnUpgradeLevel.Raise(std::numeric_limits<int>::min());  // what kMax + 1 wraps to
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "Error on upgrade level!!!"));
    EXPECT_EQ(Level(), kMax);
    EXPECT_EQ(SecurePrefs::GetInt("svdLVL", -1), kMax - 1);
}

// ---- skins -----------------------------------------------------------------------------------------

TEST_F(PlayerData, ANewSkinJoinsTheCollectionIsStoredAndEquipped) {
    SecurePrefs::SetString("cSknLst", "0,1");
    SecurePrefs::SetInt("cSkn", 1);
    data().LoadData();
    raised.clear();

    // One raise does the whole chain: the skin is appended, the list is saved as text, the skin
    // becomes the current one and that index is saved as well.
    meta().OnAddANewSkin.Raise(3);
    EXPECT_EQ(Skins(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(SecurePrefs::GetString("cSknLst"), "0,1,3");
    EXPECT_EQ(meta().currentSkinIndex.Value(), 3);
    EXPECT_EQ(SecurePrefs::GetInt("cSkn", -1), 3);
    EXPECT_EQ(raised, std::vector<std::string>{"skinUnlocked"});
    EXPECT_TRUE(log().Contains("CV_DataManager: can add skin with index 3 to the collection !!!"));
    EXPECT_TRUE(log().Contains("CV_DataManager: can Equip with skin with index 3"));

    // The same skin again is refused with an error. The list keeps one entry for it and the
    // unlocked channel stays quiet.
    meta().OnAddANewSkin.Raise(3);
    EXPECT_TRUE(log().Contains(
        LogSeverity::Error,
        "CV_DataManager: can't add skin with index  3 to the collection because is  Already On It!!!"));
    EXPECT_EQ(Skins(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(raised, std::vector<std::string>{"skinUnlocked"});
}

TEST_F(PlayerData, OnlyAnOwnedSkinThatIsNotWornAlreadyIsEquipped) {
    SecurePrefs::SetString("cSknLst", "0,2");
    data().LoadData();

    // The collection holds 0 and 2, so skin 1 isn't owned and the default look of -1 stays.
    meta().OnEquipSkin.Raise(1);
    EXPECT_TRUE(log().Contains(
        LogSeverity::Error, "CV_DataManager: can't equip skin with index 1 Not found in colleted item list"));
    EXPECT_EQ(meta().currentSkinIndex.Value(), -1);

    meta().OnEquipSkin.Raise(2);
    EXPECT_EQ(meta().currentSkinIndex.Value(), 2);
    EXPECT_EQ(SecurePrefs::GetInt("cSkn", -1), 2);

    // With the key gone, any write by the next equip would bring it back. That it is still missing
    // at the end proves that equipping the worn skin saves nothing.
    SecurePrefs::DeleteKey("cSkn");
    meta().OnEquipSkin.Raise(2);
    EXPECT_TRUE(log().Contains("No need Equip because current skin is already this one!!!"));
    EXPECT_FALSE(log().Contains("CV_DataManager: No need Equip"));  // said without the prefix
    EXPECT_FALSE(SecurePrefs::HasKey("cSkn"));
}

// A stored text, the skins it must give and the part of the error message that quotes it.
struct SkinListCase {
    const char* name;
    std::string stored;
    std::vector<int> skins;
    std::string error;  // empty: none
};

class StoredSkinLists : public PlayerData, public ::testing::WithParamInterface<SkinListCase> {};

TEST_P(StoredSkinLists, ParseWhollyOrLeaveTheCollectionEmpty) {
    const SkinListCase& c = GetParam();
    // Level and skin are stored beside the list to show that a bad list doesn't stop the rest of
    // the load. Index 6 must still give level 7.
    SecurePrefs::SetString("cSknLst", c.stored);
    SecurePrefs::SetInt("svdLVL", 6);
    SecurePrefs::SetInt("cSkn", 4);
    data().LoadData();
    EXPECT_EQ(Skins(), c.skins);
    if (c.error.empty()) {
        EXPECT_EQ(log().Count(LogSeverity::Error), 0u);
    } else {
        // Compares the complete list of errors, so a second error would fail as well.
        EXPECT_EQ(log().Texts(LogSeverity::Error),
                  std::vector<std::string>{"CV_DataManager: Error parsing collected skins list: " + c.error});
    }
    // The rest of the load stands.
    EXPECT_EQ(Level(), 7);
    // Skin 4 is in none of the lists, yet the load keeps it; ownership is checked when a skin is
    // equipped, not here.
    EXPECT_EQ(meta().currentSkinIndex.Value(), 4);
}

// One bad piece empties the whole collection: "0,x,2" gives no skins rather than 0 and 2.
// 2147483648 is one past the largest 32-bit integer. In the long case the cut to 80 counts the
// stored bytes before escaping: 3 special bytes and 77 digits remain of 103, and the escapes then
// make the shown text 89 characters long.
INSTANTIATE_TEST_SUITE_P(Texts, StoredSkinLists,
                         ::testing::Values(SkinListCase{"Blank", " \t ", {}, ""},
                                           SkinListCase{"One", "5", {5}, ""},
                                           SkinListCase{"BlanksAroundNumbers", " 1 , 2", {1, 2}, ""},
                                           SkinListCase{"NotANumber", "0,x,2", {}, "0,x,2"},
                                           SkinListCase{"EmptyPiece", "1,,2", {}, "1,,2"},
                                           SkinListCase{"TrailingComma", "1,", {}, "1,"},
                                           SkinListCase{"Beyond32Bits", "2147483648", {}, "2147483648"},
                                           // Shown cut to 80 characters, control and other bytes escaped.
                                           SkinListCase{"LongAndNotPlain",
                                                        "\x01\xc3\xa9" + std::string(100, '7'),
                                                        {},
                                                        "\\x01\\xC3\\xA9" + std::string(77, '7')}),
                         [](const ::testing::TestParamInfo<SkinListCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(PlayerData, HandlersAreRegisteredWithTheAssetAndGoWithIt) {
    auto& channel = meta().OnCouponAdded;
    // The handler is there as soon as the database exists, without LoadData. That is why purchases
    // made before the load can be handled.
    EXPECT_EQ(channel.handlerCount(), 1u);
    data().OnUnload();
    EXPECT_EQ(channel.handlerCount(), 0u);
    EXPECT_TRUE(log().Contains("<color=red>CV_DataManager: Unregister listeners</color>"));
    data().OnLoad();
    // One again and not two: unloading and loading must balance, or one purchase would be counted
    // twice.
    EXPECT_EQ(channel.handlerCount(), 1u);
}

}  // namespace
}  // namespace game::test
