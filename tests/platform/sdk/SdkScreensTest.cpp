/*
 * Checks where the SDK screens lie and which of them hears a tap. The fixture's helpers show
 * cards, strips and a purchase sheet whose callbacks append a label to heard_, so a test can read
 * back who was told and in what order. The layout is tested alone, taps go through
 * OfferTapToSdkScreens against a table, and HitTestSdkScreens is asked directly, which names a
 * target but calls nobody back. The screens sit in static registries, so the table test has to
 * empty them before each case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/store/PurchaseSheet.h"
#include "tests/support/EngineFixture.h"

namespace platform::sdk {
namespace {

using store::PurchaseSheet;
using store::PurchaseSheets;

class SdkScreensTest : public test::EngineFixture {
protected:
    // The callbacks hold the fixture's this pointer, so they may only fire while the fixture
    // lives.
    void ShowCard(OnScreenAdKind kind = OnScreenAdKind::Interstitial) {
        OnScreenAdSpec spec;
        spec.kind = kind;
        spec.sdk = "max";
        spec.secondsOnScreen = 5.0;
        spec.close = [this] { heard_.push_back("card.close"); };
        spec.click = [this] { heard_.push_back("card.click"); };
        OnScreenAds::Show(std::move(spec));
    }
    void ShowStrip(BannerEdge edge) {
        // The first strip of a case has the plain edge name and later ones add a running number
        // counted over both edges: a top strip followed by a bottom one gives "strip.top" and
        // "strip.bottom2".
        const std::string name = (edge == BannerEdge::Top ? "strip.top" : "strip.bottom") +
                                 std::string(++strips_ > 1 ? std::to_string(strips_) : "");
        OnScreenAdSpec spec;
        spec.kind = OnScreenAdKind::Banner;
        spec.sdk = "levelplay";
        spec.edge = edge;
        // The name is captured by copy because the local string is gone once this helper returns.
        spec.close = [this, name] { heard_.push_back(name + ".close"); };
        spec.click = [this, name] { heard_.push_back(name + ".click"); };
        OnScreenAds::Show(std::move(spec));
    }
    void ShowSheet() {
        PurchaseSheets::Show(std::make_shared<PurchaseSheet>(
            7, "cou_S", "$1.99", SdkClock::Now(), -1.0, [this](PurchaseSheet::Choice choice) {
                // Any choice other than Buy is recorded as a cancel.
                heard_.push_back(choice == PurchaseSheet::Choice::Buy ? "sheet.Buy" : "sheet.Cancel");
            }));
    }

    // Labels of the callbacks that fired, oldest first.
    std::vector<std::string> heard_;
    // Has to go back to 0 along with the strips themselves, or the next case's first strip gets a
    // number.
    int strips_ = 0;
};

TEST_F(SdkScreensTest, TheLayoutPutsTheCloseButtonAndTheStripsWhereTheGameExpectsThem) {
    // Factor 2 is a 1080 by 1920 screen, where every expected length doubles: the close button
    // grows from 64 to 128 px and a strip from 50 to 100.
    for (const int factor : {1, 2}) {
        SCOPED_TRACE(factor);
        const float f = static_cast<float>(factor);
        const SdkScreenLayout layout(540 * factor, 960 * factor);
        EXPECT_FLOAT_EQ(layout.scale(), f);
        const ScreenBox close = layout.closeButton();
        EXPECT_FLOAT_EQ(close.width, 64.0f * f);
        EXPECT_FLOAT_EQ(close.height, 64.0f * f);
        // At factor 1 the left edge may lie between 432 and 476, as the 64 px button must end by
        // 540.
        EXPECT_GE(close.x, 540.0f * f * 0.8f);  // in the top right corner, inside the screen
        EXPECT_LE(close.x + close.width, 540.0f * f);
        EXPECT_LE(close.y, 24.0f * f);
        EXPECT_GE(close.y, 0.0f);

        const ScreenBox bottom = layout.strip(BannerEdge::Bottom);
        EXPECT_FLOAT_EQ(bottom.x, 0.0f);
        EXPECT_FLOAT_EQ(bottom.width, 540.0f * f);
        EXPECT_FLOAT_EQ(bottom.height, 50.0f * f);
        // With a height of 50 the strip starts at 910, which clears the slot centres at 860.
        EXPECT_FLOAT_EQ(bottom.y + bottom.height, 960.0f * f);
        // Below the piece slots, whose centres lie 100 px above the bottom edge.
        EXPECT_GT(bottom.y, (960.0f - 100.0f) * f);
        const ScreenBox top = layout.strip(BannerEdge::Top);
        EXPECT_FLOAT_EQ(top.y, 0.0f);
        EXPECT_FLOAT_EQ(top.height, 50.0f * f);

        // The sheet's buttons lie inside the panel, side by side, apart.
        const ScreenBox panel = layout.panel();
        for (const ScreenBox& b : {layout.cancelButton(), layout.buyButton()}) {
            EXPECT_GE(b.x, panel.x);
            EXPECT_LE(b.x + b.width, panel.x + panel.width);
            EXPECT_GE(b.y, panel.y);
            EXPECT_LE(b.y + b.height, panel.y + panel.height);
        }
        // Strictly less, so there is a gap between the buttons; the tap table below aims at its
        // middle.
        EXPECT_LT(layout.cancelButton().x + layout.cancelButton().width, layout.buyButton().x);
    }
}

// Every tap meets the topmost SDK screen under it, and only that one hears it.
TEST_F(SdkScreensTest, ATapReachesTheTopmostSdkScreenUnderItAndNothingElse) {
    // A case with taken true and nothing in heard is a tap that a screen swallows without a
    // callback, while taken false leaves the tap to the game.
    struct Case {
        const char* name;
        bool card;
        std::vector<BannerEdge> strips;
        bool sheet;
        float x, y;  // design pixels, origin top left
        bool taken;
        std::vector<std::string> heard;
    };
    // Laid out at scale 1, so the boxes taken from it are in design pixels like the literal
    // coordinates in the table.
    const SdkScreenLayout design(540, 960);
    const ScreenBox close = design.closeButton();
    const ScreenBox buy = design.buyButton();
    const ScreenBox cancel = design.cancelButton();
    // Several rows pin the box edges. The top left corner belongs to a box and the bottom edge
    // does not: y equal to close.y + close.height already hits the card, and a bottom strip takes
    // 910 but not 909.5.
    const std::vector<Case> cases = {
        {"close button centre", true, {}, false, close.centreX(), close.centreY(), true, {"card.close"}},
        {"close button top left corner", true, {}, false, close.x, close.y, true, {"card.close"}},
        {"just left of the close button",
         true,
         {},
         false,
         close.x - 0.5f,
         close.centreY(),
         true,
         {"card.click"}},
        {"just below the close button",
         true,
         {},
         false,
         close.centreX(),
         close.y + close.height,
         true,
         {"card.click"}},
        {"middle of the card", true, {}, false, 270, 480, true, {"card.click"}},
        {"a card over a strip takes the strip's taps",
         true,
         {BannerEdge::Bottom},
         false,
         270,
         935,
         true,
         {"card.click"}},
        {"on the bottom strip", false, {BannerEdge::Bottom}, false, 270, 935, true, {"strip.bottom.click"}},
        {"top edge of the bottom strip",
         false,
         {BannerEdge::Bottom},
         false,
         5,
         910,
         true,
         {"strip.bottom.click"}},
        {"just above the bottom strip", false, {BannerEdge::Bottom}, false, 270, 909.5f, false, {}},
        {"where a top strip would be", false, {BannerEdge::Bottom}, false, 270, 25, false, {}},
        {"on the top strip",
         false,
         {BannerEdge::Top, BannerEdge::Bottom},
         false,
         530,
         25,
         true,
         {"strip.top.click"}},
        {"the bottom strip under a top one",
         false,
         {BannerEdge::Top, BannerEdge::Bottom},
         false,
         10,
         955,
         true,
         {"strip.bottom2.click"}},
        {"two strips at one edge: the last shown",
         false,
         {BannerEdge::Bottom, BannerEdge::Bottom},
         false,
         270,
         950,
         true,
         {"strip.bottom2.click"}},
        {"nothing on screen", false, {}, false, 270, 480, false, {}},
        {"sheet: Buy", false, {}, true, buy.centreX(), buy.centreY(), true, {"sheet.Buy"}},
        {"sheet: Cancel", false, {}, true, cancel.x + 1, cancel.y + 1, true, {"sheet.Cancel"}},
        {"sheet: between its buttons",
         false,
         {},
         true,
         (cancel.x + cancel.width + buy.x) / 2,
         buy.centreY(),
         true,
         {}},
        {"sheet: elsewhere over a strip", false, {BannerEdge::Bottom}, true, 270, 935, true, {}},
        {"sheet over a card: where the close button is",
         true,
         {},
         true,
         close.centreX(),
         close.centreY(),
         true,
         {}},
    };
    // The same table runs at both sizes, so y = 935 is tapped at 1870 on the screen that is 1920
    // high.
    for (const int factor : {1, 2}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(factor));
            // A screen left over from the previous row would take this row's tap.
            OnScreenAds::Reset();
            PurchaseSheets::Reset();
            heard_.clear();
            strips_ = 0;
            if (c.card) {
                // The card is shown before the strips and yet must win over them, so the order of
                // kinds decides and not the order of showing. Between two strips at one edge the
                // later one wins.
                ShowCard();
            }
            for (BannerEdge edge : c.strips) {
                ShowStrip(edge);
            }
            if (c.sheet) {
                ShowSheet();
            }
            const float f = static_cast<float>(factor);
            // The tap and the screen size must be given in the same pixels, so both are scaled by
            // the same factor.
            EXPECT_EQ(OfferTapToSdkScreens(c.x * f, c.y * f, 540 * factor, 960 * factor), c.taken);
            EXPECT_EQ(heard_, c.heard);
        }
    }
}

TEST_F(SdkScreensTest, TheHitNamesTheScreenItMet) {
    ShowCard(OnScreenAdKind::Rewarded);
    ShowStrip(BannerEdge::Bottom);
    const SdkScreensNow now = SdkScreensNow::Take();
    const SdkScreenLayout layout(540, 960);
    // The point (100, 100) is on the card but well left of the close button, which starts at 432
    // or further right.
    const SdkTapHit onCard = HitTestSdkScreens(now, layout, 100, 100);
    EXPECT_EQ(onCard.target, SdkTapHit::Target::Card);
    ASSERT_NE(onCard.ad, nullptr);
    EXPECT_EQ(onCard.ad->kind(), OnScreenAdKind::Rewarded);
    // Looking is not tapping.
    EXPECT_TRUE(heard_.empty());

    OnScreenAds::Remove(onCard.ad->id());
    // A new snapshot is taken because the first one dates from before the card's removal. At y =
    // 940 the point is inside the strip, which spans 910 to 960.
    const SdkTapHit onStrip = HitTestSdkScreens(SdkScreensNow::Take(), layout, 100, 940);
    EXPECT_EQ(onStrip.target, SdkTapHit::Target::Strip);
    ASSERT_NE(onStrip.ad, nullptr);
    EXPECT_EQ(onStrip.ad->kind(), OnScreenAdKind::Banner);
}

}  // namespace
}  // namespace platform::sdk
