#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/frontend/Window.h"
#include "tests/platform/frontend/OffscreenWindow.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/support/ScratchFolder.h"

namespace {

using platform::DrawColor;
using platform::PlaneToScreen;
using platform::TriangleBatch;

using frontendtest::OpenOffscreen;

TEST(OffscreenWindow, DrawsRingsWedgesBarsAndTextWhereTheyAre) {
    auto window = OpenOffscreen();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->logicalWidth(), 540);
    EXPECT_EQ(window->logicalHeight(), 960);

    window->Clear({10, 20, 30, 255});
    TriangleBatch batch;
    const auto centre = PlaneToScreen::Translation(270, 300);
    // The band from 80 to 100 is probed at radius 90, its middle, which leaves 10 pixels of margin
    // on either side.
    batch.AddRingSector(centre, 80, 100, 0, TriangleBatch::kTurn, {200, 0, 0, 255});           // ring
    batch.AddRingSector(centre, 0, 70, 0, TriangleBatch::kTurn / 6.0f, {0, 200, 0, 255});      // wedge
    batch.AddBar(PlaneToScreen::Translation(0, 0), 100, 700, 440, 700, 20, {0, 0, 220, 255});  // bar
    // Covers 180 to 216 degrees. At alpha 128 about half of each colour remains, so red comes to
    // roughly 255 / 2 + 10 / 2 = 132, the value expected below.
    batch.AddRingSector(centre, 0, 70, TriangleBatch::kTurn / 2.0f, TriangleBatch::kTurn * 0.6f,
                        {255, 255, 0, 128});
    window->Triangles(batch);
    window->Text("Score 12", 20, 850, 40, {255, 255, 255, 255});
    const auto size = window->MeasureText("Score 12", 40);
    EXPECT_GT(size.x, 60.0f);
    EXPECT_GT(size.y, 30.0f);
    window->Present();

    const auto image = window->ReadCanvas();
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    // Ring at radius 90 on every side, background inside the ring away from the wedge.
    EXPECT_TRUE(pngtest::Near(pngtest::At(image, 270 + 90, 300), 200, 0, 0));
    EXPECT_TRUE(pngtest::Near(pngtest::At(image, 270, 300 - 90), 200, 0, 0));
    // A point on the diagonal: 64 along both axes is about 90.5 from the centre, still in the
    // ring.
    EXPECT_TRUE(pngtest::Near(pngtest::At(image, 270 - 64, 300 + 64), 200, 0, 0));
    // Straight down is 90 degrees, past the wedge's end at 60.
    EXPECT_TRUE(pngtest::Near(pngtest::At(image, 270, 300 + 40), 10, 20, 30));
    // The wedge spans 0..60 degrees from +x towards +y (downwards on the screen).
    EXPECT_TRUE(pngtest::Near(pngtest::At(image, 270 + 40, 300 + 20), 0, 200, 0));
    // This point mirrors the one before it, at about -27 degrees instead of 27. The pair would
    // swap results if angles ran the other way.
    EXPECT_TRUE(pngtest::Near(pngtest::At(image, 270 + 40, 300 - 20), 10, 20, 30));
    // Half-transparent yellow blends over the background.
    EXPECT_TRUE(pngtest::Near(pngtest::At(image, 270 - 40, 300 - 5), 132, 138, 15, 12));
    EXPECT_TRUE(pngtest::Near(pngtest::At(image, 270, 700), 0, 0, 220));
    // The bar is 20 thick around y = 700 and so ends at 710; 715 is just below it.
    EXPECT_TRUE(pngtest::Near(pngtest::At(image, 270, 715), 10, 20, 30));
    int lit = 0;
    for (int y = 850; y < 850 + static_cast<int>(size.y); ++y) {
        for (int x = 20; x < 20 + static_cast<int>(size.x); ++x) {
            // The background's red is only 10, so a red above 200 can come only from the white
            // text.
            lit += pngtest::At(image, x, y).r > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 100) << "the text left no white pixels";

    const platform::test::ScratchFolder scratch("slicefit_window_");
    const std::filesystem::path path = scratch.Path("test.png");
    ASSERT_TRUE(platform::WritePng(path.string(), image));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto decoded = pngtest::Decode(bytes);
    ASSERT_TRUE(decoded.has_value());
    // PNG is lossless, so the decoded pixels must match exactly, with no tolerance.
    EXPECT_EQ(decoded->pixels, image.pixels);
}

// A translucent layer over the whole canvas blends as a fill would. A later one in the same frame
// darkens only up to the stronger of the two, whatever lies between them, so dims never stack; the
// next frame starts undimmed.
TEST(OffscreenWindow, FullScreenDimsBlendOnceAndNeverStackWithinAFrame) {
    auto window = OpenOffscreen();
    ASSERT_NE(window, nullptr);
    const float w = static_cast<float>(window->logicalWidth());
    const float h = static_cast<float>(window->logicalHeight());
    const auto layer = [&](DrawColor c) {
        TriangleBatch batch;
        batch.AddRect(0, 0, w, h, c);
        window->Triangles(batch);
    };
    const auto at = [&](int x, int y) { return pngtest::At(window->ReadCanvas(), x, y); };
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        window->Clear({100, 150, 200, 255});
        layer({0, 0, 0, 128});
        EXPECT_TRUE(pngtest::Near(at(5, 5), 50, 75, 100, 2));
        TriangleBatch panel;
        panel.AddRect(200, 400, 100, 100, {240, 240, 240, 255});
        window->Triangles(panel);
        layer({0, 0, 0, 128});
        EXPECT_TRUE(pngtest::Near(at(5, 5), 50, 75, 100, 2)) << "a second dim as strong adds nothing";
        EXPECT_TRUE(pngtest::Near(at(250, 450), 240, 240, 240, 2));
        layer({0, 0, 0, 192});
        EXPECT_TRUE(pngtest::Near(at(5, 5), 25, 37, 50, 2)) << "a stronger one darkens up to itself";
        EXPECT_TRUE(pngtest::Near(at(250, 450), 120, 120, 120, 2));
    }
    window->Clear({100, 150, 200, 255});
    layer({255, 255, 255, 128});
    EXPECT_TRUE(pngtest::Near(at(5, 5), 178, 203, 228, 2)) << "a light layer is blended too";
}

// A translucent rectangle that a later opaque one of the same batch partly covers (a panel over
// its shadow) draws the same pixels as the two drawn one after the other in batches of their own.
TEST(OffscreenWindow, ATranslucentFillUnderALaterOpaqueOneGivesTheSamePixels) {
    const DrawColor shadow{0, 0, 0, 40};
    const DrawColor panel{240, 240, 250, 255};
    const DrawColor tint{200, 60, 60, 120};
    struct Fill {
        float x, y, width, height;
        DrawColor color;
    };
    struct Case {
        const char* what;
        std::vector<Fill> rects;
        std::optional<platform::DrawSurface::ClipRect> clip;
    };
    const auto clip = platform::DrawSurface::ClipRect{100, 50, 200, 300};
    const std::vector<Case> cases = {
        {"a panel over its shadow", {{40, 96, 460, 500, shadow}, {50, 90, 440, 490, panel}}, {}},
        {"edges between pixels",
         {{40.3f, 96.6f, 460.2f, 500.5f, shadow}, {50.5f, 90.4f, 440.7f, 490.5f, panel}},
         {}},
        {"three layers under one panel",
         {{30, 80, 480, 520, shadow},
          {35, 85, 470, 510, shadow},
          {40, 90, 460, 500, shadow},
          {50, 90, 440, 490, panel}},
         {}},
        {"an opaque rectangle before it covers nothing",
         {{50, 90, 440, 490, panel}, {40, 96, 460, 500, shadow}},
         {}},
        {"a later translucent one covers nothing",
         {{40, 96, 460, 500, shadow}, {50, 90, 440, 490, tint}},
         {}},
        {"under several panels, one inside another",
         {{0, 100, 540, 300, tint},
          {20, 120, 200, 100, panel},
          {60, 140, 80, 40, panel},
          {300, 90, 300, 400, panel}},
         {}},
        {"clipped", {{40, 96, 460, 500, shadow}, {50, 90, 440, 490, panel}}, clip},
    };
    auto draw = [](platform::Window& window, const Case& c, bool oneBatch) {
        window.Clear(DrawColor{30, 90, 160, 255});
        window.SetClip(c.clip);
        TriangleBatch batch;
        for (const Fill& f : c.rects) {
            batch.AddRect(f.x, f.y, f.width, f.height, f.color);
            if (!oneBatch) {
                window.Triangles(batch);
                batch.Clear();
            }
        }
        window.Triangles(batch);
        window.SetClip(std::nullopt);
        return window.ReadCanvas();
    };
    auto window = OpenOffscreen();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        const auto together = draw(*window, c, true);
        const auto apart = draw(*window, c, false);
        ASSERT_FALSE(together.pixels.empty()) << c.what;
        EXPECT_TRUE(together.pixels == apart.pixels) << c.what;
    }
}

TEST(OffscreenWindow, TextIsRasterisedOncePerTextSizeAndColourAndTheCacheStaysBounded) {
    auto window = OpenOffscreen();
    ASSERT_NE(window, nullptr);
    // Counts bright pixels in a 120 x 40 box, using red alone, which is enough for white text on
    // black.
    auto whiteIn = [&](int x0, int y0) {
        const auto image = window->ReadCanvas();
        int n = 0;
        for (int y = y0; y < y0 + 40; ++y) {
            for (int x = x0; x < x0 + 120; ++x) {
                n += pngtest::At(image, x, y).r > 100 ? 1 : 0;
            }
        }
        return n;
    };
    // A label fading out over many frames, measured and drawn each frame, as the scene drawer does.
    const auto before = window->textCacheStats();
    for (int frame = 0; frame < 90; ++frame) {
        window->Clear({0, 0, 0, 255});
        window->MeasureText("+12", 36);
        // Alpha falls from 255 to 166 over the 90 frames, so the last frame is still bright enough
        // for the threshold of 100 in whiteIn.
        window->Text("+12", 20, 20, 36, {255, 255, 255, static_cast<uint8_t>(255 - frame)});
        window->Present();
    }
    EXPECT_GT(whiteIn(20, 20), 20);
    auto stats = window->textCacheStats();
    // One rasterisation for 90 different alphas: fading must reuse the same texture.
    EXPECT_EQ(stats.rasterised - before.rasterised, 1u);
    EXPECT_EQ(stats.measured - before.measured, 1u);
    // Another colour or size is another texture.
    window->Text("+12", 20, 20, 36, {255, 0, 0, 255});
    window->Text("+12", 20, 20, 30, {255, 255, 255, 255});
    // The first white text, the red one and the one at size 30 make three.
    EXPECT_EQ(window->textCacheStats().rasterised - before.rasterised, 3u);

    // A score that changes every frame for a long time: the cache keeps a bounded number of
    // textures, and a text pushed out is made again when it is needed.
    for (int score = 0; score < 2000; ++score) {
        window->Text(std::to_string(score), 300, 20, 24, {255, 255, 255, 255});
        window->MeasureText(std::to_string(score), 24);
    }
    stats = window->textCacheStats();
    EXPECT_LE(stats.textures, 256u);
    window->Clear({0, 0, 0, 255});
    window->Text("+12", 20, 20, 36, {255, 255, 255, 255});
    // "+12" was pushed out by the 2000 scores, so drawing it again costs exactly one more
    // rasterisation.
    EXPECT_EQ(window->textCacheStats().rasterised, stats.rasterised + 1);
    EXPECT_GT(whiteIn(20, 20), 20);
}

TEST(OffscreenWindow, CanBeOpenedAgainAfterClosing) {
    // The window is destroyed at the end of each round, so the second round opens one after a
    // complete shutdown.
    for (int i = 0; i < 2; ++i) {
        auto window = OpenOffscreen();
        ASSERT_NE(window, nullptr);
        window->Clear({1, 2, 3, 255});
        window->Present();
        // A plain clear involves no blending or edges, so the tolerance is 0.
        EXPECT_TRUE(pngtest::Near(pngtest::At(window->ReadCanvas(), 5, 5), 1, 2, 3, 0));
        window->PollEvents();
    }
}

}  // namespace
