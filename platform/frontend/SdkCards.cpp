/*
 * Paints the SDK layer in two stages: Draw takes a snapshot of what is on screen and turns each
 * ad, purchase sheet or prompt into a plain SdkCard, then DrawCard paints that card without
 * knowing where it came from. Banner strips skip the card and go straight to DrawStrip. Sizes and
 * offsets are constants in design pixels, multiplied by the layout's scale() at the moment of
 * drawing. What is drawn later covers what came before, so the order of the calls in Draw decides
 * what ends up on top.
 */
#include "platform/frontend/SdkCards.h"

#include <algorithm>
#include <cmath>

#include "platform/frontend/SceneDrawer.h"
#include "platform/sdk/store/PurchaseSheet.h"

namespace platform {

namespace {

using sdk::ScreenBox;
using sdk::SdkScreenLayout;

constexpr DrawColor kTitleText{255, 255, 255, 255};
constexpr DrawColor kLineText{230, 234, 242, 255};
constexpr DrawColor kDarkText{24, 24, 28, 255};
constexpr DrawColor kBuyFill{250, 204, 48, 255};
constexpr DrawColor kCancelFill{214, 216, 222, 255};
// Alpha 40 of 255 lets about 84% of the panel's colour show through, so a link looks lighter than
// its panel but weaker than a button.
constexpr DrawColor kLinkFill{255, 255, 255, 40};
constexpr DrawColor kLinkText{200, 226, 255, 255};

// Design pixels of the texts and of the cross in the close button.
constexpr float kTitleSize = 44.0f;
constexpr float kLineSize = 28.0f;
constexpr float kButtonTextSize = 30.0f;
constexpr float kStripTextSize = 22.0f;
constexpr float kLinkTextSize = 22.0f;
constexpr float kTitleTop = 56.0f;
constexpr float kLinesTop = 160.0f;
constexpr float kLineStep = 52.0f;
constexpr float kCrossHalf = 14.0f;
constexpr float kCrossThickness = 6.0f;

constexpr const char* kDot = " \u00b7 ";

// Rounds to a whole font size and never goes below 1, so a tiny surface still asks for a usable
// size: 22 at scale 0.5 gives 11, while at scale 0.01 it would round to 0 and becomes 1.
int TextSize(float designSize, const SdkScreenLayout& layout) {
    return std::max(1, static_cast<int>(std::lround(designSize * layout.scale())));
}

// One line centred on x, its top at y.
void CentredText(DrawSurface& surface, std::string_view text, float x, float y, int size, DrawColor color) {
    const ScreenPoint extent = surface.MeasureText(text, size);
    surface.Text(text, x - extent.x / 2.0f, y, size, color);
}

// One line centred in a box.
void BoxText(DrawSurface& surface, std::string_view text, const ScreenBox& box, int size, DrawColor color) {
    const ScreenPoint extent = surface.MeasureText(text, size);
    surface.Text(text, box.centreX() - extent.x / 2.0f, box.centreY() - extent.y / 2.0f, size, color);
}

// NaN and both infinities become 0 first, because std::clamp passes NaN through and rounding it
// has no defined result. Finite values are clamped, then rounded: 0.5 gives 128, 1.7 gives 255.
uint8_t Channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255.0f));
}

// Dark text on a light fill, light text on a dark one.
DrawColor TextOn(DrawColor fill) {
    // Weighted brightness from 0 to 255. The yellow kBuyFill comes to about 200 and gets dark
    // text; the "max" panel comes to about 72 and gets white. Alpha plays no part, so a
    // translucent fill is judged as if it were opaque.
    const float luma = 0.299f * fill.r + 0.587f * fill.g + 0.114f * fill.b;
    return luma > 150.0f ? kDarkText : kTitleText;
}

std::string KindTitle(sdk::OnScreenAdKind kind) {
    switch (kind) {
        case sdk::OnScreenAdKind::Banner:
            return "Banner";
        case sdk::OnScreenAdKind::Interstitial:
            return "Interstitial";
        case sdk::OnScreenAdKind::Rewarded:
            return "Rewarded";
    }
    // Reached only by a value outside the listed kinds. Leaving out a default case lets the
    // compiler warn when a new kind is added.
    return "Ad";
}

}  // namespace

DrawColor SdkCards::SdkColor(std::string_view sdk) {
    if (sdk == "max") {
        return {28, 78, 160, 255};
    }
    if (sdk == "levelplay") {
        return {122, 46, 138, 255};
    }
    if (sdk == "store") {
        return {24, 112, 78, 255};
    }
    if (sdk == "ump") {
        return {38, 98, 120, 255};
    }
    if (sdk == "android") {
        return {52, 96, 60, 255};
    }
    if (sdk == "review") {
        return {150, 92, 28, 255};
    }
    return {72, 72, 84, 255};
}

std::string SdkCards::SdkTitle(std::string_view sdk) {
    if (sdk == "max") {
        return "MAX";
    }
    if (sdk == "levelplay") {
        return "LevelPlay";
    }
    if (sdk == "store") {
        return "Store";
    }
    return std::string(sdk);
}

SdkCard SdkCards::AdCard(const sdk::OnScreenAd& ad) {
    SdkCard card;
    card.panel = SdkColor(ad.sdk());
    card.title = "Test ad";
    card.lines.push_back(SdkTitle(ad.sdk()) + kDot + KindTitle(ad.kind()));
    if (ad.network()) {
        card.lines.push_back("Network: " + *ad.network());
    }
    // Present only when the ad has a reward countdown. With 2.3 seconds left the card says 3. The
    // 1e-9 absorbs rounding crumbs, so 2.0000000001 still says 2, and exactly 0 is no longer
    // positive and switches to the earned text.
    if (const auto left = ad.rewardLeft()) {
        // Whole seconds still to go, counted up: "Reward in 1" lasts until the reward is due.
        const double seconds = std::ceil(*left - 1e-9);
        card.lines.push_back(seconds > 0.0 ? "Reward in " + std::to_string(static_cast<long long>(seconds))
                                           : std::string("Reward earned"));
    }
    // Set for every kind of ad, even while a reward is still counting down.
    card.closeButton = true;
    return card;
}

SdkCard SdkCards::SheetCard(const sdk::store::PurchaseSheet& sheet) {
    SdkCard card;
    card.panel = SdkColor("store");
    card.title = "Test purchase";
    card.lines = {sheet.productId(), sheet.priceText()};
    // Order is position: DrawCard puts entry i into box i of the layout's row, so swapping these
    // would move both label and colour to the other box.
    card.buttons = {{sdk::store::PurchaseSheet::kCancelLabel, kCancelFill, kDarkText},
                    {sdk::store::PurchaseSheet::kBuyLabel, kBuyFill, kDarkText}};
    return card;
}

SdkCard SdkCards::PromptCard(const sdk::SdkPrompt& prompt) {
    SdkCard card;
    card.panel = SdkColor(prompt.sdk());
    card.title = prompt.title();
    card.lines = prompt.lines();
    const auto& buttons = prompt.buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Comparing i + 1 with the size picks the last button, and a lone button counts as the
        // last. Of three buttons, the first two are grey and the third is yellow.
        const bool main = i + 1 == buttons.size();
        card.buttons.push_back({buttons[i], main ? kBuyFill : kCancelFill, kDarkText});
    }
    for (const auto& link : prompt.links()) {
        card.links.push_back({link.label, kLinkFill, kLinkText});
    }
    return card;
}

std::string SdkCards::StripLabel(const sdk::OnScreenAd& strip) {
    return std::string("Test banner") + kDot + SdkTitle(strip.sdk());
}

DrawColor SdkCards::StripColor(const sdk::OnScreenAd& strip) {
    // A background that was set keeps its own alpha, so the game can show through the strip.
    if (const auto c = strip.background()) {
        return {Channel(c->r), Channel(c->g), Channel(c->b), Channel(c->a)};
    }
    return SdkColor(strip.sdk());
}

void SdkCards::DrawCard(DrawSurface& surface, const SdkScreenLayout& layout, const SdkCard& card) {
    TriangleBatch batch;
    const ScreenBox all = layout.screen();
    batch.AddRect(all.x, all.y, all.width, all.height, kBackdrop);
    const ScreenBox panel = layout.panel();
    batch.AddRect(panel.x, panel.y, panel.width, panel.height, card.panel);
    // Boxes are read by index below without a check, so the layout must return at least as many as
    // it is asked for.
    const auto buttons = layout.buttons(static_cast<int>(card.buttons.size()));
    for (size_t i = 0; i < card.buttons.size(); ++i) {
        batch.AddRect(buttons[i].x, buttons[i].y, buttons[i].width, buttons[i].height, card.buttons[i].fill);
    }
    // The second argument selects the row; links use row 1, above the buttons.
    const auto links = layout.buttons(static_cast<int>(card.links.size()), 1);
    for (size_t i = 0; i < card.links.size(); ++i) {
        batch.AddRect(links[i].x, links[i].y, links[i].width, links[i].height, card.links[i].fill);
    }
    if (card.closeButton) {
        const ScreenBox close = layout.closeButton();
        // The cross is given as offsets from this centre, so its arms must be scaled as well: at
        // scale 0.5 each runs from -7 to 7 and is 3 thick.
        const auto centre = PlaneToScreen::Translation(close.centreX(), close.centreY());
        const float s = layout.scale();
        batch.AddDisc(centre, close.width / 2.0f, kCloseButton);
        batch.AddBar(centre, -kCrossHalf * s, -kCrossHalf * s, kCrossHalf * s, kCrossHalf * s,
                     kCrossThickness * s, kCloseCross);
        batch.AddBar(centre, -kCrossHalf * s, kCrossHalf * s, kCrossHalf * s, -kCrossHalf * s,
                     kCrossThickness * s, kCloseCross);
    }
    // The shapes must reach the surface before the first text, or the panel and buttons would
    // cover their own labels.
    surface.Triangles(batch);

    const float s = layout.scale();
    CentredText(surface, card.title, panel.centreX(), panel.y + kTitleTop * s, TextSize(kTitleSize, layout),
                TextOn(card.panel));
    // Lines make the same dark or light choice as the title, but on a dark panel they use a
    // slightly dimmer white.
    const DrawColor lineColour = TextOn(card.panel) == kDarkText ? kDarkText : kLineText;
    for (size_t i = 0; i < card.lines.size(); ++i) {
        // The top of a line depends on its index alone, not on measured heights: the third starts
        // 160 + 2 x 52 = 264 design pixels below the panel's top.
        CentredText(surface, card.lines[i], panel.centreX(),
                    panel.y + (kLinesTop + kLineStep * static_cast<float>(i)) * s,
                    TextSize(kLineSize, layout), lineColour);
    }
    for (size_t i = 0; i < card.buttons.size(); ++i) {
        BoxText(surface, card.buttons[i].label, buttons[i], TextSize(kButtonTextSize, layout),
                card.buttons[i].text);
    }
    for (size_t i = 0; i < card.links.size(); ++i) {
        BoxText(surface, card.links[i].label, links[i], TextSize(kLinkTextSize, layout), card.links[i].text);
    }
}

void SdkCards::DrawStrip(DrawSurface& surface, const SdkScreenLayout& layout, const sdk::OnScreenAd& strip) {
    const ScreenBox box = layout.strip(strip.edge());
    // Kept in a variable because the label's colour has to be chosen against the fill really used.
    const DrawColor fill = StripColor(strip);
    TriangleBatch batch;
    batch.AddRect(box.x, box.y, box.width, box.height, fill);
    surface.Triangles(batch);
    BoxText(surface, StripLabel(strip), box, TextSize(kStripTextSize, layout), TextOn(fill));
}

void SdkCards::Draw(DrawSurface& surface, int surfaceWidth, int surfaceHeight) {
    const sdk::SdkScreensNow now = sdk::SdkScreensNow::Take();
    if (now.empty()) {
        return;
    }
    const SdkScreenLayout layout(surfaceWidth, surfaceHeight);
    for (const auto& strip : now.banners) {
        if (strip) {
            DrawStrip(surface, layout, *strip);
        }
    }
    if (now.fullScreen) {
        DrawCard(surface, layout, AdCard(*now.fullScreen));
    }
    if (now.sheet) {
        DrawCard(surface, layout, SheetCard(*now.sheet));
    }
    // Each card lays its own backdrop over everything before it. At alpha 170 that keeps a third
    // of the brightness, so two open cards leave the game at a ninth.
    for (const auto& prompt : sdk::SdkPrompts::All()) {
        if (prompt) {
            DrawCard(surface, layout, PromptCard(*prompt));
        }
    }
}

// Both passes get the same size, so the cards are laid out over the same area as the game.
void DrawFrame(DrawSurface& surface, int surfaceWidth, int surfaceHeight) {
    SceneDrawer::Draw(surface, surfaceWidth, surfaceHeight);
    SdkCards::Draw(surface, surfaceWidth, surfaceHeight);
}

}  // namespace platform
