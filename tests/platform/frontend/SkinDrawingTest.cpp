#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/frontend/MeshShapes.h"
#include "platform/frontend/SceneDrawer.h"
#include "platform/frontend/TextDrawing.h"
#include "platform/frontend/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/frontend/PixelAssertions.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::Color;
using platform::GameObject;
using platform::SliceSlotColor;
using platform::Vector2;

// Used both as the camera's clear colour and as the expected colour wherever nothing should be
// drawn.
const Color kBackground{0.1f, 0.1f, 0.2f, 1.0f};

// Pads to two digits: 3 gives "skin_03" and 11 gives "skin_11". The palette test expects "skin_1",
// without the zero, to be no skin at all.
std::string SkinName(int i) {
    return (i < 10 ? "skin_0" : "skin_") + std::to_string(i);
}

// Compares colours after conversion to whole channel values, as they are drawn, so two
// floating-point colours that come out the same on screen count as equal. Alpha is left out.
std::tuple<int, int, int> Key(Color c) {
    const auto d = platform::ToDrawColor(c);
    return {d.r, d.g, d.b};
}

TEST(SkinPalettes, EachSkinHasItsOwnSixColoursAndEverythingElseTheDefault) {
    // A set of whole palettes: two skins with the same six colours in the same order collapse into
    // one entry, which the size check below then notices.
    std::set<std::vector<std::tuple<int, int, int>>> palettes;
    for (int skin = 0; skin < platform::kSkinPaletteCount; ++skin) {
        std::vector<std::tuple<int, int, int>> colours;
        std::set<std::tuple<int, int, int>> distinct;
        for (int slot = 0; slot < 6; ++slot) {
            colours.push_back(Key(SliceSlotColor(slot, SkinName(skin))));
            distinct.insert(colours.back());
        }
        EXPECT_EQ(distinct.size(), 6u) << SkinName(skin) << " repeats a colour, so two slots look alike";
        palettes.insert(colours);
    }
    std::vector<std::tuple<int, int, int>> defaults;
    for (int slot = 0; slot < 6; ++slot) {
        defaults.push_back(Key(SliceSlotColor(slot, "")));
    }
    palettes.insert(defaults);
    // Twelve skins, skin_00 to skin_11, plus the default palette added just above.
    EXPECT_EQ(palettes.size(), 13u) << "two looks share a palette";

    // The default look is the board's usual red, orange, yellow, green, blue, purple.
    EXPECT_EQ(Key(SliceSlotColor(0, "")), Key(Color{0.94f, 0.33f, 0.31f, 1.0f}));
    EXPECT_EQ(Key(SliceSlotColor(5, "")), Key(Color{0.65f, 0.40f, 0.86f, 1.0f}));
    // Near misses that must fall back to the default: one past the last skin, a single digit, a
    // letter in place of a digit, another kind of texture name and a negative number.
    for (const char* other : {"skin_default", "skin_12", "skin_1", "skin_0x", "dot#FFFFFF", "skin_-1"}) {
        for (int slot = 0; slot < 6; ++slot) {
            EXPECT_EQ(Key(SliceSlotColor(slot, other)), defaults[static_cast<size_t>(slot)]) << other;
        }
    }
    // "skin_default" counts as a skin texture although its colours are the default ones, while
    // "skin_12" gets the same colours and does not count.
    EXPECT_TRUE(platform::IsSkinTexture("skin_default"));
    EXPECT_TRUE(platform::IsSkinTexture("skin_11"));
    EXPECT_FALSE(platform::IsSkinTexture("skin_12"));
    EXPECT_FALSE(platform::IsSkinTexture("coupon"));
}

// A UI canvas over an empty world, drawn into an offscreen window.
class SkinDrawingTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject& camera = GameObject::Create("Main Camera");
        camera.AddComponent<platform::Tag>(platform::Camera::kMainCameraTag);
        // Ten units up and turned 90 degrees about x, the camera looks straight down on the
        // world's origin, which therefore lands in the middle of the screen.
        camera.transform().SetPosition({0.0f, 10.0f, 0.0f});
        camera.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        auto& cam = camera.AddComponent<platform::Camera>();
        cam.SetOrthographicSize(5.0f);
        cam.SetBackgroundColor(kBackground);
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<platform::Canvas>();
        canvas_ = &canvas;
        platform::WindowOptions options;
        options.offscreen = true;
        std::string error;
        window_ = platform::Window::Open(options, &error);
        ASSERT_NE(window_, nullptr) << error;
    }
    void TearDown() override {
        // The window is released while the engine still exists, the reverse of the order in SetUp.
        window_.reset();
        EngineFixture::TearDown();
    }

    // A 200 x 200 element centred at `centre` (screen pixels, y up).
    GameObject& Element(const char* name, Vector2 centre) {
        GameObject& o = GameObject::Create(name, &canvas_->transform());
        auto& rect = o.AddComponent<platform::RectTransform>();
        rect.SetSizeDelta({200.0f, 200.0f});
        // The anchored position counts from the middle of the 540 x 960 screen, so half of each
        // side is subtracted: a centre of (150, 700) becomes (-120, 220).
        rect.SetAnchoredPosition({centre.x - 270.0f, centre.y - 480.0f});
        return o;
    }

    platform::RgbaImage Render() {
        // One engine frame runs before drawing, so objects made or changed by the test have been
        // through a frame when they are drawn.
        StepFrames(1);
        platform::SceneDrawer::Draw(*window_, window_->logicalWidth(), window_->logicalHeight());
        return window_->ReadCanvas();
    }

    // The pixel at a distance and angle (degrees, counter-clockwise from the right, y up) from a
    // screen point.
    static pngtest::Pixel Around(const platform::RgbaImage& image, Vector2 centre, float radius,
                                 float degrees) {
        const float a = degrees * platform::Mathf::Deg2Rad;
        const int x = static_cast<int>(centre.x + radius * std::cos(a));
        const int y = static_cast<int>(centre.y + radius * std::sin(a));
        // Screen y runs upwards but image rows run downwards from 0, hence the flip: on a screen
        // 960 high, y = 700 is row 259.
        return pngtest::At(image, x, platform::Screen::height() - 1 - y);
    }

    static ::testing::AssertionResult Is(pngtest::Pixel p, Color c) { return pngtest::IsColor(p, c); }

    // Not owned here; SetUp points it at the canvas object, and Element makes its objects children
    // of it.
    GameObject* canvas_ = nullptr;
    std::unique_ptr<platform::Window> window_;
};

TEST_F(SkinDrawingTest, AnImageOfASkinTextureIsASixWedgeSwatchInThatSkinsPalette) {
    const Vector2 skin{150.0f, 700.0f};
    const Vector2 plain{400.0f, 700.0f};
    Element("swatch", skin)
        .AddComponent<platform::Image>(
            platform::Sprite::Create(platform::Texture::Create("skin_03", 256, 256)))
        .SetColor(Color::white());
    // Any other texture names a picture file; the assets hold no "photo", so a plain neutral disc
    // stands in, whatever the image's colour.
    Element("picture", plain)
        .AddComponent<platform::Image>(platform::Sprite::Create(platform::Texture::Create("photo", 256, 256)))
        .SetColor(Color(0.0f, 1.0f, 0.0f));

    const auto image = Render();
    for (int wedge = 0; wedge < 6; ++wedge) {
        const float middle = 60.0f * static_cast<float>(wedge) + 30.0f;
        EXPECT_TRUE(Is(Around(image, skin, 60.0f, middle), SliceSlotColor(wedge, "skin_03")))
            << "wedge " << wedge;
    }
    // A disc: the rectangle's corners stay clear.
    EXPECT_TRUE(Is(Around(image, skin, 135.0f, 45.0f), kBackground));
    const Color standIn(0.56f, 0.6f, 0.68f);
    EXPECT_TRUE(Is(Around(image, plain, 60.0f, 30.0f), standIn));
    EXPECT_TRUE(Is(Around(image, plain, 135.0f, 45.0f), kBackground));
}

TEST_F(SkinDrawingTest, AMeshOnAUiElementIsDrawnFittedToItsRectangleAndNotInTheWorld) {
    const Vector2 centre{270.0f, 300.0f};
    GameObject& preview = Element("preview", centre);
    // The mesh name lists six slices separated by bars, and the loop below expects each of them in
    // its own 60 degree sector.
    preview.AddComponent<platform::MeshFilter>(
        platform::Mesh::Create("slice_0|slice_1|slice_2|slice_3|slice_4|slice_5"));
    auto material = platform::Material::Create("NextSkin");
    // The palette follows from the name of the texture set on the material, here skin_05.
    material->SetTexture("Slice_Sample_Texture_2D_Ref", platform::Texture::Create("skin_05", 256, 256));
    preview.AddComponent<platform::MeshRenderer>(std::vector<std::shared_ptr<platform::Material>>{material});

    const auto image = Render();
    // The wedges reach 0.86 of a slice ring's radius, which is fitted to the rectangle's half side.
    for (int slot = 0; slot < 6; ++slot) {
        const float middle = 60.0f * static_cast<float>(slot) + 30.0f;
        EXPECT_TRUE(Is(Around(image, centre, 60.0f, middle), SliceSlotColor(slot, "skin_05")))
            << "slot " << slot;
        EXPECT_TRUE(Is(Around(image, centre, 97.0f, middle), SliceSlotColor(slot, "skin_05")))
            << "slot " << slot;
        // Together with the check at 97, this puts the wedges' outer edge between 97 and 106
        // pixels, around the rectangle's half side of 100.
        EXPECT_TRUE(Is(Around(image, centre, 106.0f, middle), kBackground)) << "slot " << slot;
    }
    // The world's origin, where the element's transform stands, shows nothing of it.
    EXPECT_TRUE(Is(Around(image, Vector2{270.0f, 480.0f}, 40.0f, 30.0f), kBackground));

    // Swapping the material's texture recolours it: the preview follows the next skin.
    material->SetTexture("Slice_Sample_Texture_2D_Ref", platform::Texture::Create("skin_06", 256, 256));
    // Neither the mesh nor the renderer is touched: the renderer was given this same shared
    // material, so the new texture shows in the next render.
    const auto again = Render();
    EXPECT_TRUE(Is(Around(again, centre, 60.0f, 30.0f), SliceSlotColor(0, "skin_06")));
}

}  // namespace
