#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend/DrawSurface.h"
#include "platform/sdk/ads/SdkScreens.h"

namespace platform::sdk::store {
class PurchaseSheet;
}

namespace platform {

// A button of a card, in a row along the bottom of the panel (SdkScreenLayout::buttons).
struct SdkCardButton {
    std::string label;
    DrawColor fill;
    DrawColor text;
};

// One full-screen SDK screen: the game dimmed behind a panel in the SDK's colour, a title, lines of text
// below it, and optionally a close button in the top right corner, a row of buttons and, above it, a row
// of links. The ad card, the purchase sheet and the SDKs' prompts (consent, terms, review) are cards.
struct SdkCard {
    DrawColor panel;
    std::string title;
    std::vector<std::string> lines;
    bool closeButton = false;
    std::vector<SdkCardButton> buttons;
    std::vector<SdkCardButton> links;
};

// Draws what the SDKs have on screen, over the game: the banner strips (in the order they appeared),
// then the full-screen ad card, then the purchase sheet, then the prompts (the last shown on top). Places
// come from SdkScreenLayout, which the taps use too.
class SdkCards {
public:
    static constexpr DrawColor kBackdrop{0, 0, 0, 170};
    static constexpr DrawColor kCloseButton{240, 240, 240, 255};
    static constexpr DrawColor kCloseCross{40, 40, 40, 255};

    // One colour per SDK name; an SDK without its own gets a neutral grey.
    static DrawColor SdkColor(std::string_view sdk);
    // "MAX", "LevelPlay", "Store"; another SDK's name as it is.
    static std::string SdkTitle(std::string_view sdk);

    // "Test ad"; "MAX · Interstitial"; the network when known; a rewarded video's "Reward in 3", then
    // "Reward earned".
    static SdkCard AdCard(const sdk::OnScreenAd& ad);
    // "Test purchase"; the product's title (its id when it has none) and its price; "Cancel" and "Buy".
    static SdkCard SheetCard(const sdk::store::PurchaseSheet& sheet);
    // The prompt's title and lines, its links above its buttons; the last button is the main one.
    static SdkCard PromptCard(const sdk::SdkPrompt& prompt);
    // "Test banner · MAX".
    static std::string StripLabel(const sdk::OnScreenAd& strip);
    // The SDK's background colour when it set one, else the SDK's own colour.
    static DrawColor StripColor(const sdk::OnScreenAd& strip);

    static void DrawCard(DrawSurface& surface, const sdk::SdkScreenLayout& layout, const SdkCard& card);
    static void DrawStrip(DrawSurface& surface, const sdk::SdkScreenLayout& layout,
                          const sdk::OnScreenAd& strip);
    // Everything on the SDK layer now.
    static void Draw(DrawSurface& surface, int surfaceWidth, int surfaceHeight);
};

// A whole frame as the window shows it and the screenshots save it: the game (SceneDrawer), then the
// SDK layer (SdkCards) on top.
void DrawFrame(DrawSurface& surface, int surfaceWidth, int surfaceHeight);

}  // namespace platform
