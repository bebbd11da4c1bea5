#include "platform/frontend/PanelShapes.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int kShadowLayers = 3;
// A rectangle with less opacity than this is a tint or a dim, not a panel that casts a shadow.
constexpr uint8_t kShadowMinAlpha = 200;

}  // namespace

void AddPanelShadow(TriangleBatch& batch, const Theme& theme, float scale, float x, float y, float width,
                    float height, float strength) {
    const float alpha = theme.shadowAlpha * std::clamp(strength, 0.0f, 1.0f);
    if (!(alpha > 0.0f)) {
        return;
    }
    // Each layer adds a third of the alpha: where all three overlap, under the panel's edge, the
    // shadow is darkest; its outer rim has only the widest layer.
    const auto layer = static_cast<uint8_t>(std::lround(255.0f * alpha / kShadowLayers));
    const float offset = theme.shadowOffset * scale;
    for (int k = 0; k < kShadowLayers; ++k) {
        const float grow = theme.shadowSpread * scale * static_cast<float>(kShadowLayers - k) / kShadowLayers;
        batch.AddRoundedRect(x - grow, y - grow + offset, width + 2.0f * grow, height + 2.0f * grow,
                             theme.panelRadius * scale + grow, DrawColor{0, 0, 0, layer});
    }
}

void AddThemedRect(TriangleBatch& batch, const Theme& theme, float scale, float surfaceWidth,
                   float surfaceHeight, float x, float y, float width, float height, DrawColor color) {
    if (x <= 0.0f && y <= 0.0f && x + width >= surfaceWidth && y + height >= surfaceHeight) {
        batch.AddRect(x, y, width, height, color);
        return;
    }
    const bool panel = std::min(width, height) >= theme.panelMinSide * scale;
    if (panel && color.a >= kShadowMinAlpha) {
        AddPanelShadow(batch, theme, scale, x, y, width, height, static_cast<float>(color.a) / 255.0f);
    }
    batch.AddRoundedRect(x, y, width, height, (panel ? theme.panelRadius : theme.buttonRadius) * scale,
                         color);
}

}  // namespace platform
