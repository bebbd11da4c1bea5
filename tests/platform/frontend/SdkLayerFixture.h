/*
 * Opens an offscreen window for each test, paints it one solid colour, draws the SDK cards over it
 * and hands the pixels back. A test shows its prompts or sheets first, then calls Draw and probes
 * the image at positions taken from layout_, which is built for the same 540 x 960 size that Draw
 * passes on.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/frontend/SdkCards.h"
#include "platform/frontend/Window.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/support/EngineFixture.h"

namespace platform::test {

// An offscreen window filled with a colour that stands for the game, with the SDK layer drawn over it.
class SdkLayerFixture : public EngineFixture {
protected:
    static constexpr DrawColor kGame{10, 120, 30, 255};

    void SetUp() override {
        EngineFixture::SetUp();
        WindowOptions options;
        options.offscreen = true;
        std::string error;
        window_ = Window::Open(options, &error);
        ASSERT_NE(window_, nullptr) << error;
    }
    void TearDown() override {
        // The window goes before the engine teardown, the reverse of the order in SetUp.
        window_.reset();
        EngineFixture::TearDown();
    }

    RgbaImage Draw() {
        window_->Clear(kGame);
        SdkCards::Draw(*window_, 540, 960);
        return window_->ReadCanvas();
    }
    static bool Is(const RgbaImage& image, float x, float y, DrawColor c, int tolerance = 3) {
        return pngtest::Near(pngtest::At(image, static_cast<int>(x), static_cast<int>(y)), c.r, c.g, c.b,
                             tolerance);
    }

    const sdk::SdkScreenLayout layout_{540, 960};
    std::unique_ptr<Window> window_;
};

}  // namespace platform::test
