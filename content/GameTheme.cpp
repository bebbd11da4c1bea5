#include "content/GameTheme.h"

namespace content {

const platform::Theme& GameTheme() {
    static const platform::Theme theme = [] {
        platform::Theme t;
        // Darker at the bottom, so the board's light rings and coloured slices stand out.
        t.backgroundTop = {0.23f, 0.21f, 0.44f, 1.0f};
        t.backgroundBottom = {0.12f, 0.11f, 0.27f, 1.0f};
        t.panel = {0.95f, 0.96f, 0.99f, 1.0f};
        t.panelText = {0.17f, 0.20f, 0.29f, 1.0f};
        t.lightText = platform::Color::white();
        // Dark enough that white labels on them read at 4:1 and more.
        t.primary = {0.12f, 0.55f, 0.31f, 1.0f};
        t.neutral = {0.22f, 0.45f, 0.85f, 1.0f};
        t.secondary = {0.38f, 0.43f, 0.53f, 1.0f};
        t.dim = {0.0f, 0.0f, 0.0f, 0.6f};
        t.accent = {0.96f, 0.62f, 0.1f, 1.0f};
        t.warning = {0.78f, 0.22f, 0.20f, 1.0f};
        t.titleSize = 40.0f;
        t.bodySize = 26.0f;
        t.smallSize = 18.0f;
        t.minTextSize = 12.0f;
        t.panelRadius = 24.0f;
        t.buttonRadius = 16.0f;
        t.panelMinSide = 180.0f;
        t.shadowOffset = 6.0f;
        t.shadowSpread = 10.0f;
        t.shadowAlpha = 0.35f;
        return t;
    }();
    return theme;
}

}  // namespace content
