#pragma once

#include "platform/core/Math.h"

namespace platform {

// The look every screen shares: its palette, its three text sizes, the rounding of its panels and
// buttons and the shadow under its panels. Sizes are design pixels of the 540 x 960 layout. It is
// part of the UI model, beside the images and texts it styles, so that the scene builders that give
// its values and the front end that draws with it both reach it.
//
// The front end reads the current theme as it draws: the background's gradient, the shapes of plain
// rectangles (a UI image without a picture, and the SDK cards' panels and buttons) and the SDK cards'
// colours and texts. Scene builders read it for the colours and sizes they give their images and
// texts. The built-in values are flat (square corners, no shadow, no gradient) so that a scene without
// a theme of its own is drawn exactly as it is built; the game installs its own with Use() at start.
struct Theme {
    // The background, top to bottom; a clear top draws no gradient (the camera's colour shows).
    Color backgroundTop = Color::clear();
    Color backgroundBottom = Color::clear();
    // Panels and what is written on them.
    Color panel{0.95f, 0.96f, 0.98f, 1.0f};
    Color panelText{0.16f, 0.19f, 0.26f, 1.0f};
    // Text on the background and on buttons.
    Color lightText = Color::white();
    // Buttons: the main action ("buy", "claim", "continue"), a neutral one, a secondary one.
    Color primary{0.18f, 0.68f, 0.38f, 1.0f};
    Color neutral{0.27f, 0.55f, 0.93f, 1.0f};
    Color secondary{0.36f, 0.42f, 0.52f, 1.0f};
    // What dims the game under a full-screen panel.
    Color dim{0.0f, 0.0f, 0.0f, 0.6f};
    // Highlights: coupons and prices, warnings.
    Color accent{0.96f, 0.62f, 0.1f, 1.0f};
    Color warning{0.78f, 0.22f, 0.20f, 1.0f};

    // Text sizes: titles, body text and buttons, small labels.
    float titleSize = 40.0f;
    float bodySize = 26.0f;
    float smallSize = 18.0f;
    // The smallest size a label is scaled down to before it is cut.
    float minTextSize = 11.0f;

    // Corner radius of panels and of smaller rectangles (buttons, plates); a rectangle is a panel when
    // its shorter side is at least panelMinSide. A rectangle covering the whole surface stays square.
    float panelRadius = 0.0f;
    float buttonRadius = 0.0f;
    float panelMinSide = 180.0f;
    // The soft shadow under an opaque panel: moved down by shadowOffset, spread around it by
    // shadowSpread, darkest at shadowAlpha. An alpha of 0 draws none.
    float shadowOffset = 0.0f;
    float shadowSpread = 0.0f;
    float shadowAlpha = 0.0f;

    static const Theme& Current() { return current(); }
    static void Use(const Theme& theme) { current() = theme; }

private:
    static Theme& current() {
        static Theme theme;
        return theme;
    }
};

}  // namespace platform
