/*
 * Checks how SDK prompts look once drawn over the game and over a purchase sheet. Each test pushes
 * prompts into the shared prompt list, draws one image through the fixture, and compares pixels
 * just inside the layout's boxes with the colours the card code reports. Labels are not read as
 * text: a box counts as lettered when enough of its pixels differ from its own fill.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/frontend/SdkCards.h"
#include "platform/frontend/Window.h"
#include "platform/sdk/SdkHarness.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/store/PurchaseSheet.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/platform/frontend/SdkLayerFixture.h"

namespace platform {
namespace {

class SdkPromptCardsTest : public test::SdkLayerFixture {
protected:
    // Pixels in a box unlike the box's own top-left pixel: its label.
    static int Lettered(const RgbaImage& image, const sdk::ScreenBox& box) {
        // The reference is taken 2 pixels in from the corner, so it is the fill rather than a
        // pixel on the box's edge. A box that was never drawn gives a uniform area and a count
        // near zero.
        const auto corner = pngtest::At(image, static_cast<int>(box.x) + 2, static_cast<int>(box.y) + 2);
        int n = 0;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y) {
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
                const auto p = pngtest::At(image, x, y);
                n += pngtest::Near(p, corner.r, corner.g, corner.b, 40) ? 0 : 1;
            }
        }
        return n;
    }
};

TEST_F(SdkPromptCardsTest, ATermsPromptCoversTheSheetWithItsLinksAboveItsLetteredButton) {
    // The sheet goes up first so that the prompt has something to cover; the panel pixel checked
    // below must then have the prompt's colour.
    sdk::store::PurchaseSheets::Show(std::make_shared<sdk::store::PurchaseSheet>(
        1, "cou_S", "$1.99", sdk::SdkClock::Now(), -1.0, [](sdk::store::PurchaseSheet::Choice) {}));
    sdk::SdkPrompts::Show(std::make_shared<sdk::SdkPrompt>(
        "android", "slicefit", std::vector<std::string>{"Terms and conditions"},
        std::vector<sdk::SdkPrompt::Link>{{"Terms of service", "t"}, {"Privacy policy", "p"}},
        std::vector<std::string>{"Accept"}, [](const std::string&) {}));
    const auto card = SdkCards::PromptCard(*sdk::SdkPrompts::Current());
    EXPECT_EQ(card.title, "slicefit");
    // ASSERT rather than EXPECT, because the next line indexes into the list.
    ASSERT_EQ(card.buttons.size(), 1u);
    EXPECT_EQ(card.buttons[0].label, "Accept");
    ASSERT_EQ(card.links.size(), 2u);
    EXPECT_EQ(card.links[1].label, "Privacy policy");

    const auto image = Draw();
    const sdk::ScreenBox panel = layout_.panel();
    EXPECT_TRUE(Is(image, panel.x + 3, panel.y + 3, SdkCards::SdkColor("android")));
    const sdk::ScreenBox accept = layout_.buttons(1)[0];
    EXPECT_TRUE(Is(image, accept.x + 3, accept.y + 3, card.buttons[0].fill));
    EXPECT_GT(Lettered(image, accept), 40) << "no label on Accept";
    for (const auto& link : layout_.buttons(2, 1)) {
        // The tolerance is 1 instead of the usual 3, so a link box whose fill is only slightly off
        // the panel colour still counts as drawn.
        EXPECT_FALSE(Is(image, link.x + 3, link.y + 3, SdkCards::SdkColor("android"), 1))
            << "link box not drawn";
        EXPECT_GT(Lettered(image, link), 40) << "no label on a link";
    }
}

TEST_F(SdkPromptCardsTest, TheLastPromptShownIsDrawnOnTop) {
    // The two prompts differ only in name and title, so the panel colour alone tells which one is
    // on top.
    for (const char* sdkName : {"ump", "review"}) {
        sdk::SdkPrompts::Show(std::make_shared<sdk::SdkPrompt>(
            sdkName, sdkName, std::vector<std::string>{}, std::vector<sdk::SdkPrompt::Link>{},
            std::vector<std::string>{"Submit"}, [](const std::string&) {}));
    }
    const auto image = Draw();
    const sdk::ScreenBox panel = layout_.panel();
    EXPECT_TRUE(Is(image, panel.x + 3, panel.y + 3, SdkCards::SdkColor("review")));
    // If both names had the same colour, the check above would pass whichever prompt was on top.
    EXPECT_FALSE(SdkCards::SdkColor("review") == SdkCards::SdkColor("ump"));
}

}  // namespace
}  // namespace platform
