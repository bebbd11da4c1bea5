#include "platform/sdk/ads/SdkScreens.h"

#include <algorithm>

#include "platform/sdk/store/PurchaseSheet.h"

namespace platform::sdk {

SdkScreenLayout::SdkScreenLayout(int surfaceWidth, int surfaceHeight)
    : width_(static_cast<float>(std::max(0, surfaceWidth))),
      height_(static_cast<float>(std::max(0, surfaceHeight))),
      scale_(std::min(width_ / kDesignWidth, height_ / kDesignHeight)) {}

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

std::vector<ScreenBox> SdkScreenLayout::buttons(int count) const {
    std::vector<ScreenBox> out;
    if (count <= 0) {
        return out;
    }
    const ScreenBox p = panel();
    const float margin = 2.0f * kMargin * scale_;
    const float gap = kMargin * scale_;
    const float h = kButtonHeight * scale_;
    const float w =
        (p.width - 2.0f * margin - gap * static_cast<float>(count - 1)) / static_cast<float>(count);
    const float y = p.y + p.height - margin - h;
    for (int i = 0; i < count; ++i) {
        out.push_back({p.x + margin + static_cast<float>(i) * (w + gap), y, w, h});
    }
    return out;
}

SdkScreensNow SdkScreensNow::Take() {
    return {OnScreenAds::FullScreen(), OnScreenAds::Banners(), store::PurchaseSheets::Current()};
}

SdkTapHit HitTestSdkScreens(const SdkScreensNow& now, const SdkScreenLayout& layout, float x, float y) {
    using Target = SdkTapHit::Target;
    SdkTapHit hit;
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
