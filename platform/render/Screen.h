#pragma once

#include "platform/core/Math.h"

namespace platform {

// The logical screen the game is laid out for: 540 x 960 pixels, portrait.
//
// Screen coordinates, used by the cameras, the UI and the input layer alike: pixels, origin at the
// BOTTOM LEFT corner, x to the right, y UP. A front end whose window has its origin at the top left
// converts with y = height() - windowY (and back the same way).
struct Screen {
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    static int width();
    static int height();
    static Vector2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
    // For a front end with another logical size; tests that change it set it back.
    static void SetSize(int width, int height);
};

}  // namespace platform
