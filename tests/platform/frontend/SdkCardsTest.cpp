#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/frontend/SdkCards.h"
#include "platform/frontend/TextDrawing.h"
#include "platform/frontend/Window.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/store/PurchaseSheet.h"
#include "platform/ui/Theme.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/platform/frontend/SdkLayerFixture.h"

namespace platform {
namespace {

using sdk::BannerEdge;
using sdk::OnScreenAdKind;
using sdk::OnScreenAds;
using sdk::OnScreenAdSpec;
using sdk::OnScreenColor;
using sdk::store::PurchaseSheet;
using sdk::store::PurchaseSheets;

// The defaults describe a bottom strip with no network, background or reward, so each test names
// only what it cares about. The returned ad can be handed to AdCard or StripLabel.
std::shared_ptr<const sdk::OnScreenAd> Show(OnScreenAdKind kind, std::string sdkName,
                                            std::optional<std::string> network = std::nullopt,
                                            BannerEdge edge = BannerEdge::Bottom,
                                            std::optional<OnScreenColor> background = std::nullopt,
                                            std::optional<double> rewardAfter = std::nullopt) {
    OnScreenAdSpec spec;
    spec.kind = kind;
    spec.sdk = std::move(sdkName);
    spec.network = std::move(network);
    // Longer than the 3.1 seconds the countdown test advances in all, so its ad does not reach the
    // end of its time during the test.
    spec.secondsOnScreen = 5.0;
    spec.edge = edge;
    spec.background = background;
    spec.rewardAfterSeconds = rewardAfter;
    return OnScreenAds::Show(std::move(spec));
}

// The choice callback does nothing, because these tests look at the sheet and never answer it.
void ShowSheet() {
    PurchaseSheets::Show(std::make_shared<PurchaseSheet>(1, "cou_S", "$1.99", sdk::SdkClock::Now(), -1.0,
                                                         [](PurchaseSheet::Choice) {}));
}

// The dimmed backdrop over a colour.
DrawColor Dimmed(DrawColor under) {
    // Only the share of the colour that the backdrop lets through is counted, which fits a black
    // backdrop. Adding 127 rounds to the nearest value: with a backdrop alpha of 155, keep would
    // be 100 and 128 would become (12800 + 127) / 255 = 50.
    const int keep = 255 - SdkCards::kBackdrop.a;
    auto c = [&](uint8_t v) { return static_cast<uint8_t>((v * keep + 127) / 255); };
    return {c(under.r), c(under.g), c(under.b), 255};
}

class SdkCardsTest : public test::SdkLayerFixture {
protected:
    // Pixels in a box that differ from a colour: a label's text.
    static int Differing(const RgbaImage& image, const sdk::ScreenBox& box, DrawColor c) {
        int n = 0;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y) {
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
                // The wide tolerance of 40 keeps faint smoothing at the edges of letters from
                // counting as text.
                n += Is(image, static_cast<float>(x), static_cast<float>(y), c, 40) ? 0 : 1;
            }
        }
        return n;
    }
};

TEST_F(SdkCardsTest, StripsLieAlongTheirEdgesInTheSdksBackgroundColourWithTheirLabel) {
    EXPECT_TRUE(Is(Draw(), 3, 955, kGame)) << "nothing on the SDK layer draws nothing";

    Show(OnScreenAdKind::Banner, "max", "AppLovin", BannerEdge::Bottom,
         OnScreenColor{0.5f, 0.5f, 0.5f, 1.0f});
    // With no background given, the strip is expected in its SDK's own colour instead.
    Show(OnScreenAdKind::Banner, "levelplay", std::nullopt, BannerEdge::Top);
    const auto image = Draw();
    // 0.5 of 255 is 127.5, which is expected to round up to 128.
    const DrawColor grey{128, 128, 128, 255};
    const DrawColor levelPlay = SdkCards::SdkColor("levelplay");
    // Both ends of the strips are sampled, clear of the label. Rows 911 and 959 must be strip and
    // 908 still game; at the top, 1 and 48 are strip and 51 is game. That pins each strip to about
    // 50 rows.
    for (const float x : {1.0f, 538.0f}) {
        EXPECT_TRUE(Is(image, x, 911, grey));
        EXPECT_TRUE(Is(image, x, 959, grey));
        EXPECT_TRUE(Is(image, x, 908, kGame));
        EXPECT_TRUE(Is(image, x, 1, levelPlay));
        EXPECT_TRUE(Is(image, x, 48, levelPlay));
        EXPECT_TRUE(Is(image, x, 51, kGame));
    }
    // The labels are not read, only detected: more than 60 pixels in the strip must differ from
    // its fill.
    EXPECT_GT(Differing(image, layout_.strip(BannerEdge::Bottom), grey), 60)
        << "no label on the bottom strip";
    EXPECT_GT(Differing(image, layout_.strip(BannerEdge::Top), levelPlay), 60) << "no label on the top strip";
}

TEST_F(SdkCardsTest, AFullScreenCardDimsEverythingUnderItAndShowsItsCloseButtonTopRight) {
    Show(OnScreenAdKind::Banner, "max", std::nullopt, BannerEdge::Bottom,
         OnScreenColor{0.5f, 0.5f, 0.5f, 1.0f});
    Show(OnScreenAdKind::Interstitial, "max", "AppLovin");
    const auto image = Draw();
    const sdk::ScreenBox panel = layout_.panel();
    const sdk::ScreenBox close = layout_.closeButton();
    const DrawColor max = SdkCards::SdkColor("max");
    EXPECT_TRUE(Is(image, 5, 100, Dimmed(kGame)));
    EXPECT_TRUE(Is(image, 5, 955, Dimmed({128, 128, 128, 255}))) << "the strip lies under the card";
    EXPECT_TRUE(Is(image, panel.x + 3, panel.y + 3, max));
    // Below the title's band in the SDK's colour, the body is the theme's panel.
    EXPECT_TRUE(Is(image, panel.x + panel.width - 4, panel.y + panel.height - 4,
                   ToDrawColor(Theme::Current().panel)));
    EXPECT_TRUE(Is(image, panel.x - 3, panel.centreY(), Dimmed(kGame)));
    // The button's disc, left of its cross, and the cross at its centre; its box's corner is backdrop.
    EXPECT_TRUE(Is(image, close.x + 8, close.centreY(), SdkCards::kCloseButton));
    EXPECT_TRUE(Is(image, close.centreX(), close.centreY(), SdkCards::kCloseCross));
    EXPECT_TRUE(Is(image, close.x + 1, close.y + 1, Dimmed(kGame)));
    EXPECT_GT(Differing(image, {panel.x, panel.y, panel.width, 120}, max), 200) << "no title";

    // Each SDK its own colour.
    OnScreenAds::Reset();
    Show(OnScreenAdKind::Rewarded, "levelplay", std::nullopt, BannerEdge::Bottom, std::nullopt, 10.0);
    const auto other = Draw();
    EXPECT_TRUE(Is(other, panel.x + 3, panel.y + 3, SdkCards::SdkColor("levelplay")));
    EXPECT_FALSE(Is(other, panel.x + 3, panel.y + 3, max, 20));
}

TEST_F(SdkCardsTest, ThePurchaseSheetIsACardWithItsTwoButtonsAndGoesOverAnAdCard) {
    // The ad goes up first and both use the same panel box, so the store colour in the panel's
    // corner proves that the sheet is painted over the ad.
    Show(OnScreenAdKind::Interstitial, "max");
    ShowSheet();
    const auto image = Draw();
    const sdk::ScreenBox panel = layout_.panel();
    const sdk::ScreenBox buy = layout_.buyButton();
    const sdk::ScreenBox cancel = layout_.cancelButton();
    const DrawColor store = SdkCards::SdkColor("store");
    EXPECT_TRUE(Is(image, panel.x + 3, panel.y + 3, store));
    // The expected fills come from the card itself, so the test checks that each button is painted
    // in its own place and does not fix the colours. Index 0 is Cancel and 1 is Buy.
    const auto card = SdkCards::SheetCard(*PurchaseSheets::Current());
    ASSERT_EQ(card.buttons.size(), 2u);
    EXPECT_TRUE(Is(image, buy.x + 3, buy.y + 3, card.buttons[1].fill));
    EXPECT_TRUE(Is(image, cancel.x + 3, cancel.y + 3, card.buttons[0].fill));
    EXPECT_FALSE(card.buttons[0].fill == card.buttons[1].fill);
    EXPECT_GT(Differing(image, buy, card.buttons[1].fill), 40) << "no label on Buy";
    EXPECT_GT(Differing(image, cancel, card.buttons[0].fill), 40) << "no label on Cancel";
}

TEST_F(SdkCardsTest, CardsSayWhatIsShownAndARewardedOneCountsDownToItsReward) {
    const auto inter = Show(OnScreenAdKind::Interstitial, "max", "AppLovin");
    const SdkCard interCard = SdkCards::AdCard(*inter);
    EXPECT_EQ(interCard.title, "Test ad");
    EXPECT_EQ(interCard.lines, (std::vector<std::string>{"MAX \u00b7 Interstitial", "Network: AppLovin"}));
    EXPECT_TRUE(interCard.closeButton);
    EXPECT_TRUE(interCard.buttons.empty());
    EXPECT_FALSE(SdkCards::SdkColor("max") == SdkCards::SdkColor("levelplay"));
    OnScreenAds::Reset();

    const auto rewarded =
        Show(OnScreenAdKind::Rewarded, "levelplay", std::nullopt, BannerEdge::Bottom, std::nullopt, 3.0);
    struct Step {
        double advance;
        std::string line;
    };
    const std::vector<Step> steps = {
        {0.0, "Reward in 3"}, {0.5, "Reward in 3"}, {1.6, "Reward in 1"}, {1.0, "Reward earned"}};
    for (const auto& s : steps) {
        Advance(s.advance);
        SCOPED_TRACE(sdk::SdkClock::Now());
        const SdkCard card = SdkCards::AdCard(*rewarded);
        EXPECT_EQ(card.lines, (std::vector<std::string>{"LevelPlay \u00b7 Rewarded", s.line}));
    }

    ShowSheet();
    const SdkCard sheet = SdkCards::SheetCard(*PurchaseSheets::Current());
    EXPECT_EQ(sheet.title, "Test purchase");
    EXPECT_EQ(sheet.lines, (std::vector<std::string>{"cou_S", "$1.99"}));
    ASSERT_EQ(sheet.buttons.size(), 2u);
    EXPECT_EQ(sheet.buttons[0].label, "Cancel");
    EXPECT_EQ(sheet.buttons[1].label, "Buy");
    EXPECT_FALSE(sheet.closeButton);
    // A product with a title in the catalogue is named by it.
    PurchaseSheets::Show(std::make_shared<PurchaseSheet>(
        2, "cou_S", "$1.99", sdk::SdkClock::Now(), -1.0, [](PurchaseSheet::Choice) {}, "25 coupons"));
    EXPECT_EQ(SdkCards::SheetCard(*PurchaseSheets::Current()).lines,
              (std::vector<std::string>{"25 coupons", "$1.99"}));

    const auto strip = Show(OnScreenAdKind::Banner, "max");
    EXPECT_EQ(SdkCards::StripLabel(*strip), "Test banner \u00b7 MAX");
}

}  // namespace
}  // namespace platform
