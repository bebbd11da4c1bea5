/*
 * Places the SDK screens on a surface, keeps the prompts on screen, and decides which of them a
 * tap reaches. OfferTapToSdkScreens takes a snapshot of the layers, HitTestSdkScreens compares the
 * point with the boxes of SdkScreenLayout, and the tap goes to the ad, sheet or prompt that was
 * hit. The order of the checks in the hit test is the stacking order, so it has to match what the
 * front end draws. The prompt list and the self-answer setting share one mutex, while a prompt
 * guards its single answer with its own atomic flag.
 */
#include "platform/sdk/ads/SdkScreens.h"

#include <algorithm>
#include <mutex>

#include "platform/core/ResetRegistry.h"
#include "platform/sdk/store/PurchaseSheet.h"
#include "platform/storage/Application.h"

namespace platform::sdk {

// The smaller ratio keeps the design inside the surface: 1080 x 2400 gives min(2.0, 2.5) = 2.0. A
// negative size counts as 0, which makes the scale 0 and the boxes empty, so no point lies in
// them.
SdkScreenLayout::SdkScreenLayout(int surfaceWidth, int surfaceHeight)
    : width_(static_cast<float>(std::max(0, surfaceWidth))),
      height_(static_cast<float>(std::max(0, surfaceHeight))),
      scale_(std::min(width_ / kDesignWidth, height_ / kDesignHeight)) {}

// Centred on both axes: a 1080 x 2400 surface has scale 2, so the panel is 920 x 1280 at (80,
// 560).
ScreenBox SdkScreenLayout::panel() const {
    const float w = kPanelWidth * scale_;
    const float h = kPanelHeight * scale_;
    return {(width_ - w) / 2.0f, (height_ - h) / 2.0f, w, h};
}

ScreenBox SdkScreenLayout::closeButton() const {
    const float size = kCloseButtonSize * scale_;
    const float margin = kMargin * scale_;
    return {width_ - margin - size, margin, size, size};
}

ScreenBox SdkScreenLayout::strip(BannerEdge edge) const {
    const float h = kStripHeight * scale_;
    return {0.0f, edge == BannerEdge::Top ? 0.0f : height_ - h, width_, h};
}

std::vector<ScreenBox> SdkScreenLayout::buttons(int count, int row) const {
    std::vector<ScreenBox> out;
    // A prompt may have no links; returning here also keeps the count out of the division below.
    if (count <= 0) {
        return out;
    }
    const ScreenBox p = panel();
    const float margin = 2.0f * kMargin * scale_;
    const float gap = kMargin * scale_;
    const float h = kButtonHeight * scale_;
    // What is left of the panel after two side margins and the gaps is shared equally. On a 540 x
    // 960 surface with two buttons that is (460 - 64 - 16) / 2 = 190, placed at x 72 and 278.
    const float w =
        (p.width - 2.0f * margin - gap * static_cast<float>(count - 1)) / static_cast<float>(count);
    // Rows stack upwards from the bottom margin. At scale 1, row 0 starts at y 160 + 640 - 32 - 72
    // = 696 and row 1 at 696 - 88 = 608.
    const float y = p.y + p.height - margin - h - static_cast<float>(std::max(0, row)) * (h + gap);
    for (int i = 0; i < count; ++i) {
        out.push_back({p.x + margin + static_cast<float>(i) * (w + gap), y, w, h});
    }
    return out;
}

namespace {

struct PromptState {
    std::mutex mutex;
    std::vector<std::shared_ptr<const SdkPrompt>> shown;
    bool autoAnswer = true;
};

PromptState& Prompts() {
    static auto* state = new PromptState();  // never destroyed: SDK threads may outlive statics
    return *state;
}

}  // namespace

SdkPrompt::SdkPrompt(std::string sdk, std::string title, std::vector<std::string> lines,
                     std::vector<Link> links, std::vector<std::string> buttons, Answer answer)
    : sdk_(std::move(sdk)),
      title_(std::move(title)),
      lines_(std::move(lines)),
      links_(std::move(links)),
      buttons_(std::move(buttons)),
      answer_(std::move(answer)) {}

// The caller must hold its own reference to the prompt during the call, because Remove may drop
// the one in the list and answer_ is still read afterwards.
bool SdkPrompt::Tap(std::string_view button) const {
    // Checked before the flag is touched, so an unknown label does not use up the one answer.
    if (std::find(buttons_.begin(), buttons_.end(), button) == buttons_.end()) {
        return false;
    }
    // The exchange lets just one of several racing taps see false and go on.
    if (answered_.exchange(true)) {
        return false;
    }
    // Remove has let go of the mutex by the time the answer runs, so the callback can show another
    // prompt or query SdkPrompts without a deadlock.
    SdkPrompts::Remove(this);
    if (answer_) {
        answer_(std::string(button));
    }
    return true;
}

std::shared_ptr<const SdkPrompt> SdkPrompts::Current() {
    std::lock_guard lock(Prompts().mutex);
    return Prompts().shown.empty() ? nullptr : Prompts().shown.back();
}

std::vector<std::shared_ptr<const SdkPrompt>> SdkPrompts::All() {
    std::lock_guard lock(Prompts().mutex);
    return Prompts().shown;
}

void SdkPrompts::SetAutoAnswer(bool autoAnswer) {
    std::lock_guard lock(Prompts().mutex);
    Prompts().autoAnswer = autoAnswer;
}

bool SdkPrompts::autoAnswer() {
    std::lock_guard lock(Prompts().mutex);
    return Prompts().autoAnswer;
}

void SdkPrompts::Show(std::shared_ptr<const SdkPrompt> prompt) {
    // A prompt can be tapped before it is shown. Its only effective Tap, and the Remove in it, is
    // then already spent, so adding it now would leave it up with buttons that do nothing.
    if (!prompt || prompt->answered()) {
        return;
    }
    std::lock_guard lock(Prompts().mutex);
    Prompts().shown.push_back(std::move(prompt));
}

// The pointer is only compared, never followed; one that is not in the list changes nothing.
void SdkPrompts::Remove(const SdkPrompt* prompt) {
    std::shared_ptr<const SdkPrompt> gone;  // released outside the lock
    std::lock_guard lock(Prompts().mutex);
    auto& shown = Prompts().shown;
    auto it = std::find_if(shown.begin(), shown.end(), [prompt](const auto& p) { return p.get() == prompt; });
    if (it != shown.end()) {
        gone = std::move(*it);
        shown.erase(it);
    }
}

void SdkPrompts::Reset() {
    // Declared before the lock and so destroyed after it: the prompts, and whatever their answers
    // captured, are freed with the mutex released.
    std::vector<std::shared_ptr<const SdkPrompt>> gone;
    std::lock_guard lock(Prompts().mutex);
    gone.swap(Prompts().shown);
    Prompts().autoAnswer = true;
}

namespace {
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Add("SdkPrompts", [] { SdkPrompts::Reset(); });
}  // namespace

// The layers are read one after another, not as one atomic view. The shared pointers keep each
// item alive for the tap even if its SDK takes it away meanwhile.
SdkScreensNow SdkScreensNow::Take() {
    return {OnScreenAds::FullScreen(), OnScreenAds::Banners(), store::PurchaseSheets::Current(),
            SdkPrompts::Current()};
}

SdkTapHit HitTestSdkScreens(const SdkScreensNow& now, const SdkScreenLayout& layout, float x, float y) {
    using Target = SdkTapHit::Target;
    SdkTapHit hit;
    if (now.prompt) {
        hit.prompt = now.prompt;
        // Set first, so a tap that misses the buttons and links is still taken by the prompt.
        hit.target = Target::Prompt;
        const auto buttons = layout.buttons(static_cast<int>(now.prompt->buttons().size()));
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i].Contains(x, y)) {
                hit.target = Target::PromptButton;
                hit.index = i;
                return hit;
            }
        }
        // Links use the same geometry one row up, divided by their own count, so they need not
        // line up with the buttons below.
        const auto links = layout.buttons(static_cast<int>(now.prompt->links().size()), 1);
        for (std::size_t i = 0; i < links.size(); ++i) {
            if (links[i].Contains(x, y)) {
                hit.target = Target::PromptLink;
                hit.index = i;
                return hit;
            }
        }
        return hit;
    }
    if (now.sheet) {
        hit.sheet = now.sheet;
        hit.target = layout.buyButton().Contains(x, y)      ? Target::SheetBuy
                     : layout.cancelButton().Contains(x, y) ? Target::SheetCancel
                                                            : Target::Sheet;
        return hit;
    }
    if (now.fullScreen) {
        hit.ad = now.fullScreen;
        hit.target = layout.closeButton().Contains(x, y) ? Target::CardClose : Target::Card;
        return hit;
    }
    // Walked backwards because strips on the same edge share one box, and the last shown has to
    // win.
    for (auto it = now.banners.rbegin(); it != now.banners.rend(); ++it) {
        if (*it && layout.strip((*it)->edge()).Contains(x, y)) {
            hit.ad = *it;
            hit.target = Target::Strip;
            return hit;
        }
    }
    return hit;
}

bool OfferTapToSdkScreens(float x, float y, int surfaceWidth, int surfaceHeight) {
    const SdkScreensNow now = SdkScreensNow::Take();
    if (now.empty()) {
        return false;
    }
    const SdkTapHit hit = HitTestSdkScreens(now, SdkScreenLayout(surfaceWidth, surfaceHeight), x, y);
    using Target = SdkTapHit::Target;
    switch (hit.target) {
        case Target::None:
            return false;
        case Target::PromptButton:
            // The index fits because the hit test made one box per button and a prompt's lists do
            // not change after construction. If the prompt was answered in between, Tap does
            // nothing and the tap still counts as taken.
            hit.prompt->Tap(hit.prompt->buttons()[hit.index]);
            break;
        case Target::PromptLink:
            Application::OpenURL(hit.prompt->links()[hit.index].url);
            break;
        case Target::Prompt:
            break;  // a prompt covers the screen: the tap goes nowhere
        case Target::SheetBuy:
            hit.sheet->Tap(store::PurchaseSheet::Choice::Buy);
            break;
        case Target::SheetCancel:
            hit.sheet->Tap(store::PurchaseSheet::Choice::Cancel);
            break;
        case Target::Sheet:
            break;  // the sheet covers the screen: the tap goes nowhere
        case Target::CardClose:
            hit.ad->Close();
            break;
        case Target::Card:
        case Target::Strip:
            hit.ad->Click();
            break;
    }
    return true;
}

}  // namespace platform::sdk
