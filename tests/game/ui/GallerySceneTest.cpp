/*
 * Drives the gallery screen of a running game scene by queued screen taps and checks what a player
 * would see and own afterwards. The fixture seeds the stored player data before the scene starts,
 * then records added skins and video requests through event subscriptions, so a test can compare a
 * tap's effects with the state of the cells. Owning and equipping show at once after a tap, while
 * the cells redraw a step later; a test that looks at a redrawn cell therefore steps on first.
 * Small subclasses change just the number of coupons, which decides whether a claim is paid for or
 * asks for a video.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/AssetDatabase.h"
#include "game/meta/SO_DataManager.h"
#include "game/ui/GalleryCreator.h"
#include "game/ui/SkinItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/TextLabel.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/storage/Application.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "tests/game/level/LevelFixture.h"

namespace game::test {
namespace {

using platform::Vector2;

TEST(GalleryHeights, RowsLeaveTheLastCellToThePaddingAndHeightAddsIt) {
    struct Case {
        int skins;
        int columns;
        float cell;
        float spacing;
        float rows;
        float height;
    };
    const Case cases[] = {
        {10, 3, 200.0f, 20.0f, 3.0f, 860.0f},
        {11, 3, 200.0f, 20.0f, 4.0f, 1080.0f},
        {12, 4, 110.0f, 10.0f, 3.0f, 560.0f},
        {1, 4, 110.0f, 10.0f, 0.0f, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.skins << " skins in " << c.columns << " columns");
        EXPECT_FLOAT_EQ(GalleryCreator::Rows(c.skins, c.columns), c.rows);
        EXPECT_FLOAT_EQ(GalleryCreator::ContentHeight(c.skins, c.columns, c.cell, c.spacing), c.height);
    }
}

// Screen points (origin bottom left): the top row's gallery button, the panel's close button, and
// a cell's swatch and claim buttons. The grid hangs from the viewport's top at y 760, from x 35,
// cells 110 wide and 10 apart.
const Vector2 kGalleryButton{96.0f, 928.0f};
const Vector2 kClose{488.0f, 828.0f};
// The pitch is 110 + 10 = 120 and the first centre lies half a cell in from the grid's corner: 35
// + 55 = 90 and 760 - 55 = 705. Index 5 is column 1 of row 1, so (210, 585). A change to the
// grid's cell size, spacing or place must be followed here, or the taps miss.
Vector2 CellCentre(int index) {
    return Vector2{90.0f + 120.0f * static_cast<float>(index % 4),
                   705.0f - 120.0f * static_cast<float>(index / 4)};
}
Vector2 ClaimOf(int index) {
    const Vector2 centre = CellCentre(index);
    return Vector2{centre.x, centre.y - 30.0f};
}

// The game scene of a player who owns skins 0 and 1 (0 equipped), has been offered skins 0 to 5
// and holds the coupons the test gives.
class GalleryScene : public LevelFixture {
protected:
    // Virtual so that a subclass can change the purse before the scene reads it; Configure asks
    // for it while the stored values are written.
    virtual int Coupons() const { return 1; }
    void Configure(content::GameAssets&) override {
        platform::SecurePrefs::SetInt("num_proposed", 6);
        platform::SecurePrefs::SetInt("key_COUP_st", Coupons());
        platform::SecurePrefs::SetString("cSknLst", "0,1");
        platform::SecurePrefs::SetInt("cSkn", 0);
    }
    // The base set-up has to run first, because meta() is needed for the subscriptions. What the
    // scene raises while it starts is therefore not recorded.
    void SetUp() override {
        LevelFixture::SetUp();
        added_ = meta().OnAddANewSkin.Register(
            std::function<void(const int&)>([this](const int& skin) { added.push_back(skin); }));
        requested_ = meta().perks.OnRequest_RV.Register(std::function<void(const std::string&)>(
            [this](const std::string& placement) { requests.push_back(placement); }));
    }
    // Runs a single 5 ms frame: enough for the tap to be handled, yet shorter than the cells'
    // wait, so a test can still look at the state before the redraw.
    void Tap(Vector2 point) {
        platform::Input::QueueTap(point, platform::PointerSource::Touch);
        StepFrames(1, 0.005);
    }
    // Past the cells' one-step wait.
    void StepPastRedraw() { StepFrames(5, 0.01); }

    GalleryCreator& creator() {
        platform::GameObject* holder = platform::GameObject::Find("GalleryCreator");
        EXPECT_NE(holder, nullptr);
        return *holder->GetComponent<GalleryCreator>();
    }
    bool Open() {
        platform::GameObject* panel = creator().gallery.get();
        return panel != nullptr && panel->activeInHierarchy();
    }
    // Relies on the content's children standing in skin order, which the opening test confirms
    // through Index(). A missing child makes at() throw instead of reading past the end.
    SkinItem& Cell(int index) {
        platform::Transform* content = &creator().contentPanel->transform();
        return *content->children().at(static_cast<size_t>(index))->gameObject().GetComponent<SkinItem>();
    }
    static bool Shown(const platform::Ref<platform::GameObject>& object) {
        return object && object->activeInHierarchy();
    }
    std::string Counter() { return creator().counter->text(); }
    // Folds the three states of the selection frame into one string: "hidden" when it is absent or
    // inactive, "none" when it shows without a sprite, otherwise the sprite's name.
    std::string Frame(int index) {
        const platform::Image* frame = Cell(index).SelectionImage.get();
        if (frame == nullptr || !frame->gameObject().activeInHierarchy()) {
            return "hidden";
        }
        return frame->sprite() ? frame->sprite()->name() : "none";
    }
    bool Pressable(int index) {
        return Cell(index).gameObject().GetComponent<platform::Button>()->interactable();
    }
    // Matches by substring, so a shorter item counts more: "skin 005" finds the claims of one
    // skin, while "skin " finds those of any skin.
    int ClaimsLogged(const std::string& item) {
        int n = 0;
        for (const std::string& text : log().Texts()) {
            n += text.find("Item Claimed:Gallery:" + item) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    int CouponsLeft() { return static_cast<int>(meta().dataManager.coupons); }

    std::vector<int> added;
    std::vector<std::string> requests;

private:
    // Declared after the two vectors, so they are destroyed before the vectors that their
    // callbacks write to.
    platform::Subscription added_;
    platform::Subscription requested_;
};

TEST_F(GalleryScene, OpensOnTheButtonWithEveryCellInViewAndInItsState) {
    EXPECT_FALSE(Open());
    Tap(kGalleryButton);
    ASSERT_TRUE(Open());
    // Two owned skins out of twelve cells.
    EXPECT_EQ(Counter(), "2/12");

    ASSERT_EQ(creator().contentPanel->transform().children().size(), 12u);
    // Twelve skins in four columns make 3 rows: 3 x 120 + 200 = 560.
    EXPECT_FLOAT_EQ(creator().contentPanel->sizeDelta().y, 560.0f);
    // As the UI walk does before each use.
    creator().contentPanel->gameObject().GetComponent<platform::GridLayoutGroup>()->Layout();
    const platform::Rect view = creator().scrollRect->viewport()->screenRect();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cell(i).Index(), i);
        const platform::Rect cell =
            Cell(i).gameObject().GetComponent<platform::RectTransform>()->screenRect();
        EXPECT_GE(cell.yMin(), view.yMin());
        EXPECT_LE(cell.yMin() + cell.height, view.yMin() + view.height);
        const Vector2 centre = CellCentre(i);
        EXPECT_NEAR(cell.yMin() + cell.height / 2.0f, centre.y, 0.5f);
    }

    // Equipped, owned, offered with a coupon in hand, locked.
    EXPECT_EQ(Frame(0), "selection_on");
    EXPECT_FALSE(Pressable(0));
    EXPECT_EQ(Frame(1), "selection_off");
    EXPECT_TRUE(Pressable(1));
    // The two ends of the range that is offered but not owned: 0 to 5 are offered, 0 and 1 are
    // owned, which leaves 2 to 5. Cell 6 below is the first locked one.
    for (int i : {2, 5}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Frame(i), "hidden");
        EXPECT_FALSE(Pressable(i));
        EXPECT_TRUE(Shown(Cell(i).claimButtonTickets));
        EXPECT_FALSE(Shown(Cell(i).claimButton));
        EXPECT_FALSE(Shown(Cell(i).lockIcon));
        EXPECT_EQ(Cell(i).iconImage->sprite(), Cell(i).buttonImage->sprite());
    }
    EXPECT_FALSE(Shown(Cell(6).claimButtonTickets));
    EXPECT_FALSE(Shown(Cell(6).claimButton));
    EXPECT_TRUE(Shown(Cell(6).lockIcon));
    EXPECT_EQ(Cell(6).buttonImage->sprite()->texture()->name(), "skin_06");

    Tap(kClose);
    EXPECT_FALSE(Open());
    EXPECT_EQ(log().Count(platform::LogSeverity::Error), 0u);
}

TEST_F(GalleryScene, ClaimingWithTheLastCouponAddsEquipsAndRedrawsOneStepLater) {
    Tap(kGalleryButton);
    Tap(ClaimOf(5));
    EXPECT_EQ(ClaimsLogged("skin 005"), 1);
    // Comparing the whole list also proves that the event came once and for no other skin.
    EXPECT_EQ(added, std::vector<int>{5});
    EXPECT_EQ(meta().currentSkinIndex.Value(), 5);
    EXPECT_TRUE(meta().currentCollectionSkins.Contains(5));
    EXPECT_EQ(CouponsLeft(), 0);
    EXPECT_TRUE(requests.empty());
    // Not redrawn yet: the cells wait for the player data to have stored the claim.
    EXPECT_TRUE(Shown(Cell(5).claimButtonTickets));

    StepPastRedraw();
    EXPECT_EQ(Counter(), "3/12");
    EXPECT_EQ(Frame(5), "selection_on");
    EXPECT_FALSE(Shown(Cell(5).claimButtonTickets));
    EXPECT_EQ(Frame(0), "selection_off");
    EXPECT_TRUE(Pressable(0));
    // These cells were not touched, but the last coupon is gone, so the redraw must swap their
    // coupon button for the plain claim button.
    for (int i : {2, 3, 4}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Shown(Cell(i).claimButton));
        EXPECT_FALSE(Shown(Cell(i).claimButtonTickets));
    }
}

TEST_F(GalleryScene, PressingAnOwnedCellEquipsItAndFreesTheOldOne) {
    Tap(kGalleryButton);
    Tap(CellCentre(1));
    EXPECT_EQ(meta().currentSkinIndex.Value(), 1);
    StepPastRedraw();
    EXPECT_EQ(Frame(1), "selection_on");
    EXPECT_FALSE(Pressable(1));
    EXPECT_EQ(Frame(0), "selection_off");
    EXPECT_TRUE(Pressable(0));
    // An offered cell's swatch is not a way to equip.
    Tap(CellCentre(2) + Vector2{0.0f, 40.0f});
    // That tap landed at (330, 745), inside cell 2 but well above its claim button at y 675. The
    // player still holds a coupon, so a tap taken for a claim would show up in added.
    EXPECT_EQ(meta().currentSkinIndex.Value(), 1);
    EXPECT_TRUE(added.empty());
}

TEST_F(GalleryScene, ARewardReachesEveryCellAndOnlyItsOwnActs) {
    Tap(kGalleryButton);
    // Near misses for cell 5: a longer number that begins with 5, a zero-padded 5, a missing
    // number and a negative one. The cell must compare the whole placement name, since a prefix
    // match or a numeric parse would let some of these through.
    for (const char* other : {"gallery_skin_50", "gallery_skin_05", "gallery_skin_", "gallery_skin_-5", ""}) {
        meta().perks.OnReward.Raise(other);
    }
    EXPECT_TRUE(added.empty());
    meta().perks.OnReward.Raise("gallery_skin_5");
    EXPECT_EQ(added, std::vector<int>{5});
    // Counted over any skin, so it also shows that none of the other cells acted on the reward.
    EXPECT_EQ(ClaimsLogged("skin "), 1);
    // A reward delivered twice adds nothing more.
    meta().perks.OnReward.Raise("gallery_skin_5");
    EXPECT_EQ(added, std::vector<int>{5});
    EXPECT_EQ(ClaimsLogged("skin "), 1);
}

TEST_F(GalleryScene, ReopeningClaimsNothingAndATapClaimsOnce) {
    Tap(kGalleryButton);
    Tap(kClose);
    Tap(kGalleryButton);
    StepPastRedraw();
    // Opening twice sets the cells up again, and that alone must not count as a claim.
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(CouponsLeft(), 1);

    Tap(ClaimOf(3));
    EXPECT_EQ(added, std::vector<int>{3});
    EXPECT_EQ(CouponsLeft(), 0);
    // A second set of listeners would have gone on to ask for a video.
    EXPECT_TRUE(requests.empty());
}

TEST_F(GalleryScene, AFailingClaimReportStillAddsTheSkinAndSpendsTheCoupon) {
    Tap(kGalleryButton);
    // The failure is armed before the tap, so it strikes the report made during the claim. Adding
    // the skin and paying for it must not depend on that report getting through.
    platform::sdk::gameanalytics::GameAnalytics::failures().Fail(
        platform::sdk::gameanalytics::GameAnalytics::Call::Design, "offline");
    Tap(ClaimOf(2));
    EXPECT_EQ(added, std::vector<int>{2});
    EXPECT_EQ(CouponsLeft(), 0);
    EXPECT_GE(log().Count(platform::LogSeverity::Error), 1u);
}

class GallerySceneTwoCoupons : public GalleryScene {
protected:
    int Coupons() const override { return 2; }
};

// With two coupons the purse could pay for a second claim, so an empty purse cannot be what stops
// it. One short frame passes between the taps and the claim button is still on screen; the cell
// itself has to refuse.
TEST_F(GallerySceneTwoCoupons, ASecondTapBeforeTheRedrawSpendsNothing) {
    Tap(kGalleryButton);
    Tap(ClaimOf(4));
    EXPECT_EQ(CouponsLeft(), 1);
    Tap(ClaimOf(4));
    EXPECT_EQ(added, std::vector<int>{4});
    EXPECT_EQ(CouponsLeft(), 1);
    EXPECT_EQ(ClaimsLogged("skin 004"), 1);
}

class GallerySceneNoCoupons : public GalleryScene {
protected:
    int Coupons() const override { return 0; }
};

TEST_F(GallerySceneNoCoupons, WithoutACouponTheClaimAsksForAVideoAndItsRewardAdds) {
    Tap(kGalleryButton);
    EXPECT_TRUE(Shown(Cell(4).claimButton));
    Tap(ClaimOf(4));
    EXPECT_EQ(requests, std::vector<std::string>{"gallery_skin_4"});
    EXPECT_TRUE(added.empty());
    // The request goes out with the tap, but the reward arrives some frames later, so the test
    // steps until it does or the limit runs out.
    ASSERT_TRUE(StepUntil([&] { return !added.empty(); }, 1.0));
    EXPECT_EQ(added, std::vector<int>{4});
    // A claim paid for with a video must leave the count at 0 and not take it to -1.
    EXPECT_EQ(CouponsLeft(), 0);
    StepPastRedraw();
    EXPECT_EQ(Frame(4), "selection_on");
}

TEST_F(GallerySceneNoCoupons, InTheEditorAClaimWithoutACouponIsFree) {
    platform::Application::SetIsEditor(true);
    Tap(kGalleryButton);
    Tap(ClaimOf(4));
    // The flag is set through a static call and outlives the tap, so it is put back before
    // anything is checked.
    platform::Application::SetIsEditor(false);
    EXPECT_EQ(added, std::vector<int>{4});
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(ClaimsLogged("skin 004"), 1);
}

}  // namespace
}  // namespace game::test
