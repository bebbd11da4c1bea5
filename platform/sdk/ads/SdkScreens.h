#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/ads/OnScreenAds.h"

namespace platform::sdk::store {
class PurchaseSheet;
}

// The SDKs' screens over the game: banner strips, the full-screen ad card, the store's purchase sheet and
// the prompts of the consent, bridge and review SDKs.
// Where they lie is worked out here once, for the front end that draws them and for the taps that reach
// them before the game does (in the window and in scripted runs alike).
namespace platform::sdk {

// A rectangle on the drawing surface: pixels, origin at the top left, y down.
struct ScreenBox {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Edges left and top in, right and bottom out, so boxes that touch share no point.
    bool Contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    float centreX() const { return x + width / 2.0f; }
    float centreY() const { return y + height / 2.0f; }
};

// The places of the SDK screens on a surface of a size. Sizes are logical pixels of the 540 x 960 design,
// scaled with the surface (the smaller of its two ratios). Every card shares one panel in the middle;
// a full-screen card has its close button in the screen's top right corner, and a card with buttons has
// them in a row along the bottom of its panel.
class SdkScreenLayout {
public:
    static constexpr float kDesignWidth = 540.0f;
    static constexpr float kDesignHeight = 960.0f;
    static constexpr float kCloseButtonSize = 64.0f;
    static constexpr float kStripHeight = 50.0f;
    static constexpr float kMargin = 16.0f;
    static constexpr float kPanelWidth = 460.0f;
    static constexpr float kPanelHeight = 640.0f;
    static constexpr float kButtonHeight = 72.0f;

    SdkScreenLayout(int surfaceWidth, int surfaceHeight);

    float width() const { return width_; }
    float height() const { return height_; }
    // Surface pixels per design pixel.
    float scale() const { return scale_; }

    ScreenBox screen() const { return {0.0f, 0.0f, width_, height_}; }
    ScreenBox panel() const;
    ScreenBox closeButton() const;
    // Full width along its edge.
    ScreenBox strip(BannerEdge edge) const;
    // `count` buttons side by side along the bottom of the panel, left to right; row 1 is the row just
    // above (a prompt's links).
    std::vector<ScreenBox> buttons(int count, int row = 0) const;

    // The purchase sheet's two buttons: "Cancel" on the left, "Buy" on the right.
    ScreenBox cancelButton() const { return buttons(2)[0]; }
    ScreenBox buyButton() const { return buttons(2)[1]; }

private:
    float width_;
    float height_;
    float scale_;
};

// A card an SDK puts up that waits for one of its buttons: the consent form, the terms popup, the review
// form. Its links open an address and leave the prompt up. Thread-safe.
class SdkPrompt {
public:
    struct Link {
        std::string label;
        std::string url;
    };
    using Answer = std::function<void(const std::string& button)>;

    SdkPrompt(std::string sdk, std::string title, std::vector<std::string> lines, std::vector<Link> links,
              std::vector<std::string> buttons, Answer answer);

    const std::string& sdk() const { return sdk_; }
    const std::string& title() const { return title_; }
    const std::vector<std::string>& lines() const { return lines_; }
    const std::vector<Link>& links() const { return links_; }
    const std::vector<std::string>& buttons() const { return buttons_; }

    // The player's answer. Only the first answer counts (a scripted tap before the self-answer wins);
    // a later one, or a label the prompt has no button for, does nothing and returns false. The prompt
    // leaves the screen before the SDK hears the answer. Any thread.
    bool Tap(std::string_view button) const;
    bool answered() const { return answered_.load(); }

private:
    std::string sdk_;
    std::string title_;
    std::vector<std::string> lines_;
    std::vector<Link> links_;
    std::vector<std::string> buttons_;
    Answer answer_;
    mutable std::atomic<bool> answered_{false};
};

// The prompts on screen, the last shown on top.
class SdkPrompts {
public:
    // The topmost prompt, if any.
    static std::shared_ptr<const SdkPrompt> Current();
    static std::vector<std::shared_ptr<const SdkPrompt>> All();

    // Self-answer (on by default: headless runs and tests): an SDK that shows a prompt answers it itself
    // after its configured time with its configured button, unless a tap came first. A front end that
    // draws the prompts switches it off. Read when a prompt appears.
    static void SetAutoAnswer(bool autoAnswer);
    static bool autoAnswer();

    // The SDKs' side.
    static void Show(std::shared_ptr<const SdkPrompt> prompt);
    static void Remove(const SdkPrompt* prompt);
    // No prompt, self-answer on; for tests.
    static void Reset();

    SdkPrompts() = delete;
};

// What the SDKs have on screen at one moment.
struct SdkScreensNow {
    std::shared_ptr<const OnScreenAd> fullScreen;
    std::vector<std::shared_ptr<const OnScreenAd>> banners;  // in the order they appeared
    std::shared_ptr<const store::PurchaseSheet> sheet;
    std::shared_ptr<const SdkPrompt> prompt;  // the topmost

    static SdkScreensNow Take();
    bool empty() const { return !fullScreen && banners.empty() && !sheet && !prompt; }
};

// What a tap at a point meets on the SDK layer, topmost first: a prompt (its buttons, its links, or the
// rest of the screen, which it covers), then the purchase sheet (its buttons, or the rest of the screen),
// then the full-screen ad card (its close button, or anywhere
// else), then a banner strip (the last shown on top); else nothing, and the tap is the game's.
struct SdkTapHit {
    enum class Target {
        None,
        PromptButton,
        PromptLink,
        Prompt,
        SheetBuy,
        SheetCancel,
        Sheet,
        CardClose,
        Card,
        Strip
    };
    Target target = Target::None;
    std::shared_ptr<const OnScreenAd> ad;  // Card*, Strip
    std::shared_ptr<const store::PurchaseSheet> sheet;
    std::shared_ptr<const SdkPrompt> prompt;
    std::size_t index = 0;  // PromptButton, PromptLink: which one

    bool taken() const { return target != Target::None; }
};

// `x`, `y` in the layout's surface pixels (origin top left).
SdkTapHit HitTestSdkScreens(const SdkScreensNow& now, const SdkScreenLayout& layout, float x, float y);

// A tap at a point of a surface (origin top left): whatever the SDK layer has there hears it (the card's
// close button closes the ad, the rest of a card or a strip is a click on the ad, a sheet's or a prompt's
// button answers it, a prompt's link opens its address) and true is returned; the game must not see the tap
// then. Main thread.
bool OfferTapToSdkScreens(float x, float y, int surfaceWidth, int surfaceHeight);

}  // namespace platform::sdk
