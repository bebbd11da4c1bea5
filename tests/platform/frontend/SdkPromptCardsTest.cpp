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
// Measures in the window's font and keeps the texts drawn, with where they start.
class RecordingTexts : public DrawSurface {
public:
    explicit RecordingTexts(DrawSurface& font) : font_(font) {}
    struct Call {
        std::string text;
        float x, width;
    };
    void Clear(DrawColor) override {}
    void Triangles(const TriangleBatch&) override {}
    void SetClip(std::optional<ClipRect>) override {}
    void Text(std::string_view utf8, float x, float, int size, DrawColor) override {
        calls.push_back({std::string(utf8), x, font_.MeasureText(utf8, size).x});
    }
    ScreenPoint MeasureText(std::string_view utf8, int size) override {
        return font_.MeasureText(utf8, size);
    }
    std::vector<Call> calls;

private:
    DrawSurface& font_;
};

TEST_F(SdkPromptCardsTest, EveryButtonLabelStaysInsideItsButtonHoweverLong) {
    sdk::SdkPrompts::Show(std::make_shared<sdk::SdkPrompt>(
        "ump", "Test consent form", std::vector<std::string>{"Ads personalisation for the whole of this app"},
        std::vector<sdk::SdkPrompt::Link>{}, std::vector<std::string>{"Do not consent", "Consent"},
        [](const std::string&) {}));
    RecordingTexts surface(*window_);
    SdkCards::DrawCard(surface, layout_, SdkCards::PromptCard(*sdk::SdkPrompts::Current()));
    const auto buttons = layout_.buttons(2);
    const sdk::ScreenBox panel = layout_.panel();
    int labels = 0;
    for (const auto& call : surface.calls) {
        SCOPED_TRACE(call.text);
        EXPECT_GE(call.x, panel.x);
        EXPECT_LE(call.x + call.width, panel.x + panel.width);
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (call.x + call.width / 2 >= buttons[i].x &&
                call.x + call.width / 2 < buttons[i].x + buttons[i].width &&
                (call.text.starts_with("Do not") || call.text == "Consent")) {
                ++labels;
                EXPECT_GE(call.x, buttons[i].x);
                EXPECT_LE(call.x + call.width, buttons[i].x + buttons[i].width);
            }
        }
    }
    EXPECT_EQ(labels, 2);
}

}  // namespace platform
