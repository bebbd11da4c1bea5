#include "platform/frontend/SdkCards.h"

#include <algorithm>
#include <cmath>

#include "platform/frontend/PanelShapes.h"
#include "platform/frontend/SceneDrawer.h"
#include "platform/frontend/TextDrawing.h"
#include "platform/sdk/store/PurchaseSheet.h"
#include "platform/ui/Theme.h"

namespace platform {

namespace {

using sdk::ScreenBox;
using sdk::SdkScreenLayout;

constexpr DrawColor kTitleText{255, 255, 255, 255};
constexpr DrawColor kDarkText{24, 24, 28, 255};

// Design pixels: the title's band at the top of the panel, where the texts start, and the cross
// in the close button.
constexpr float kBandHeight = 112.0f;
constexpr float kTitleTop = 36.0f;
constexpr float kLinesTop = 160.0f;
constexpr float kLineStep = 52.0f;
constexpr float kCrossHalf = 14.0f;
constexpr float kCrossThickness = 6.0f;
// Side margin of a text inside its box, design pixels.
constexpr float kTextInset = 12.0f;

constexpr const char* kDot = " \u00b7 ";

// Rounds to a whole font size and never goes below 1, so a tiny surface still asks for a usable
// size: 22 at scale 0.5 gives 11, while at scale 0.01 it would round to 0 and becomes 1.
int TextSize(float designSize, const SdkScreenLayout& layout) {
    return std::max(1, static_cast<int>(std::lround(designSize * layout.scale())));
}

// One line centred in a box, fitted to the box's width less its insets.
void BoxText(DrawSurface& surface, std::string_view text, const ScreenBox& box, float designSize,
             const SdkScreenLayout& layout, DrawColor color) {
    const float inset = kTextInset * layout.scale();
    const TextBox fit{box.x + inset, box.y, std::max(0.0f, box.width - 2.0f * inset), box.height};
    DrawFittedLine(surface, text, fit, designSize * layout.scale(),
                   Theme::Current().minTextSize * layout.scale(), color);
}

// One line centred on the panel, its top at y.
void PanelLine(DrawSurface& surface, std::string_view text, const ScreenBox& panel, float y, float designSize,
               const SdkScreenLayout& layout, DrawColor color) {
    const float height = surface.MeasureText("", TextSize(designSize, layout)).y;
    BoxText(surface, text, {panel.x, y, panel.width, height}, designSize, layout, color);
}

DrawColor Themed(Color c) {
    return ToDrawColor(c);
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
    card.lines = {sheet.displayName(), sheet.priceText()};
    const Theme& theme = Theme::Current();
    card.buttons = {
        {sdk::store::PurchaseSheet::kCancelLabel, Themed(theme.secondary), Themed(theme.lightText)},
        {sdk::store::PurchaseSheet::kBuyLabel, Themed(theme.primary), Themed(theme.lightText)}};
    return card;
}

SdkCard SdkCards::PromptCard(const sdk::SdkPrompt& prompt) {
    SdkCard card;
    card.panel = SdkColor(prompt.sdk());
    card.title = prompt.title();
    card.lines = prompt.lines();
    const Theme& theme = Theme::Current();
    const auto& buttons = prompt.buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const bool main = i + 1 == buttons.size();
        card.buttons.push_back(
            {buttons[i], Themed(main ? theme.primary : theme.secondary), Themed(theme.lightText)});
    }
    // Links are words in the neutral colour on a faint tint of it.
    Color tint = theme.neutral;
    tint.a = 0.14f;
    for (const auto& link : prompt.links()) {
        card.links.push_back({link.label, Themed(tint), Themed(theme.neutral)});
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
    const Theme& theme = Theme::Current();
    const float s = layout.scale();
    TriangleBatch batch;
    const ScreenBox all = layout.screen();
    batch.AddRect(all.x, all.y, all.width, all.height, kBackdrop);
    // The theme's panel, its top a band in the SDK's colour that holds the title.
    const ScreenBox panel = layout.panel();
    const float radius = theme.panelRadius * s;
    AddPanelShadow(batch, theme, s, panel.x, panel.y, panel.width, panel.height, 1.0f);
    batch.AddRoundedRect(panel.x, panel.y, panel.width, panel.height, radius, Themed(theme.panel));
    const float band = kBandHeight * s;
    batch.AddRoundedRect(panel.x, panel.y, panel.width, band, radius, card.panel);
    const float square = std::min(radius, band / 2.0f);
    batch.AddRect(panel.x, panel.y + band - square, panel.width, square, card.panel);
    auto button = [&](const ScreenBox& box, DrawColor fill) {
        batch.AddRoundedRect(box.x, box.y, box.width, box.height, theme.buttonRadius * s, fill);
    };
    const auto buttons = layout.buttons(static_cast<int>(card.buttons.size()));
    for (size_t i = 0; i < card.buttons.size(); ++i) {
        button(buttons[i], card.buttons[i].fill);
    }
    const auto links = layout.buttons(static_cast<int>(card.links.size()), 1);
    for (size_t i = 0; i < card.links.size(); ++i) {
        button(links[i], card.links[i].fill);
    }
    if (card.closeButton) {
        const ScreenBox close = layout.closeButton();
        const auto centre = PlaneToScreen::Translation(close.centreX(), close.centreY());
        batch.AddDisc(centre, close.width / 2.0f, kCloseButton);
        batch.AddBar(centre, -kCrossHalf * s, -kCrossHalf * s, kCrossHalf * s, kCrossHalf * s,
                     kCrossThickness * s, kCloseCross);
        batch.AddBar(centre, -kCrossHalf * s, kCrossHalf * s, kCrossHalf * s, -kCrossHalf * s,
                     kCrossThickness * s, kCloseCross);
    }
    surface.Triangles(batch);

    PanelLine(surface, card.title, panel, panel.y + kTitleTop * s, theme.titleSize, layout,
              TextOn(card.panel));
    for (size_t i = 0; i < card.lines.size(); ++i) {
        PanelLine(surface, card.lines[i], panel,
                  panel.y + (kLinesTop + kLineStep * static_cast<float>(i)) * s, theme.bodySize, layout,
                  Themed(theme.panelText));
    }
    for (size_t i = 0; i < card.buttons.size(); ++i) {
        BoxText(surface, card.buttons[i].label, buttons[i], theme.bodySize, layout, card.buttons[i].text);
    }
    for (size_t i = 0; i < card.links.size(); ++i) {
        BoxText(surface, card.links[i].label, links[i], theme.smallSize, layout, card.links[i].text);
    }
}

void SdkCards::DrawStrip(DrawSurface& surface, const SdkScreenLayout& layout, const sdk::OnScreenAd& strip) {
    const ScreenBox box = layout.strip(strip.edge());
    const DrawColor fill = StripColor(strip);
    TriangleBatch batch;
    batch.AddRect(box.x, box.y, box.width, box.height, fill);
    surface.Triangles(batch);
    BoxText(surface, StripLabel(strip), box, Theme::Current().smallSize + 4.0f, layout, TextOn(fill));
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
