#include <gtest/gtest.h>

#include <cmath>

#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/frontend/MeshShapes.h"
#include "platform/frontend/SceneDrawer.h"
#include "platform/frontend/TextDrawing.h"
#include "platform/frontend/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::Color;
using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

const Color kBackground{0.1f, 0.1f, 0.2f, 1.0f};

// A top-down camera as the game uses it, and an offscreen window to draw into.
class SceneDrawerTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject& camera = GameObject::Create("Main Camera");
        camera.AddComponent<platform::Tag>(platform::Camera::kMainCameraTag);
        camera.transform().SetPosition({0.0f, 10.0f, 0.0f});
        camera.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        auto& cam = camera.AddComponent<platform::Camera>();
        cam.SetOrthographicSize(5.0f);
        cam.SetBackgroundColor(kBackground);
        platform::WindowOptions options;
        options.offscreen = true;
        std::string error;
        window_ = platform::Window::Open(options, &error);
        ASSERT_NE(window_, nullptr) << error;
    }
    void TearDown() override {
        window_.reset();
        EngineFixture::TearDown();
    }

    GameObject& MeshObject(const std::string& mesh, Vector3 position,
                           std::vector<std::shared_ptr<platform::Material>> materials) {
        GameObject& o = GameObject::Create(mesh);
        o.transform().SetPosition(position);
        o.AddComponent<platform::MeshFilter>(platform::Mesh::Create(mesh));
        o.AddComponent<platform::MeshRenderer>(std::move(materials));
        return o;
    }

    platform::RgbaImage Render() {
        StepFrames(1);
        platform::SceneDrawer::Draw(*window_, window_->logicalWidth(), window_->logicalHeight());
        return window_->ReadCanvas();
    }

    // The pixel where the main camera shows a world point.
    pngtest::Pixel WorldPixel(const platform::RgbaImage& image, Vector3 world) {
        const Vector3 s = platform::Camera::main()->WorldToScreenPoint(world);
        return pngtest::At(image, static_cast<int>(s.x),
                           platform::Screen::height() - 1 - static_cast<int>(s.y));
    }

    static ::testing::AssertionResult Is(pngtest::Pixel p, Color c, int tolerance = 6) {
        const auto d = platform::ToDrawColor(c);
        if (pngtest::Near(p, d.r, d.g, d.b, tolerance)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "pixel (" << int{p.r} << ", " << int{p.g} << ", " << int{p.b} << ") is not (" << int{d.r}
               << ", " << int{d.g} << ", " << int{d.b} << ")";
    }

    std::unique_ptr<platform::Window> window_;
};

Vector3 Polar(Vector3 centre, float radius, float degrees) {
    const float a = degrees * platform::Mathf::Deg2Rad;
    return {centre.x + radius * std::cos(a), centre.y, centre.z + radius * std::sin(a)};
}

TEST_F(SceneDrawerTest, WedgesAndRingsShowWhereTheCameraProjectsThem) {
    const Vector3 centre{1.0f, 0.0f, 2.0f};
    auto ring = platform::Material::Create("ring");
    ring->SetColor("_Color", Color(0.0f, 1.0f, 0.0f));
    ring->SetColor("_BaseColor", Color(0.5f, 0.5f, 0.5f));
    ring->SetFloat("Slider_Fill_Ref", 0.75f);  // a quarter lit, from the top clockwise
    MeshObject("ring", centre, {ring});
    auto sliceMaterial = platform::Material::Create("slice");
    MeshObject("slice_1", centre, {sliceMaterial});
    // A slot-4 wedge turned half a turn about the vertical axis lands on slot 1's place; it is
    // lifted towards the camera, so it is drawn over the slot-1 wedge.
    GameObject& turned = MeshObject("slice_4", centre + Vector3{0.0f, 0.5f, 0.0f}, {sliceMaterial});
    turned.transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    GameObject& hidden = MeshObject("slice_2", centre, {sliceMaterial});
    hidden.SetActive(false);
    // Parked under the ground, as the game hides its markers: not seen, though it would cover all.
    GameObject& parked = MeshObject("disc", {centre.x, -10.0f, centre.z}, {platform::Material::Create("m")});
    parked.transform().SetLocalScale({3.0f, 3.0f, 3.0f});

    const auto image = Render();
    const Color slot4 = platform::SliceSlotColor(4, "");
    // Turning by 180 degrees about +Y maps +X to -X and +Z to -Z: slot 4 (240..300) goes to 60..120.
    EXPECT_TRUE(Is(WorldPixel(image, Polar(centre, 0.5f, 90.0f)), slot4));
    EXPECT_TRUE(Is(WorldPixel(image, Polar(centre, 0.5f, 270.0f)), kBackground));  // moved away
    EXPECT_TRUE(Is(WorldPixel(image, Polar(centre, 0.5f, 150.0f)), kBackground));  // slot 2 hidden
    EXPECT_TRUE(Is(WorldPixel(image, Polar(centre, 0.5f, 330.0f)), kBackground));  // slot 5 empty
    // Ring: lit from the top (90 degrees) clockwise for a quarter turn, grey elsewhere.
    EXPECT_TRUE(Is(WorldPixel(image, Polar(centre, 0.95f, 45.0f)), Color(0, 1, 0)));
    EXPECT_TRUE(Is(WorldPixel(image, Polar(centre, 0.95f, 135.0f)), Color(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(Is(WorldPixel(image, Polar(centre, 0.95f, 270.0f)), Color(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(Is(WorldPixel(image, Polar(centre, 1.3f, 45.0f)), kBackground));
    // A skin (a texture on the material) changes the slot colours.
    EXPECT_FALSE(platform::SliceSlotColor(1, "skin_07") == platform::SliceSlotColor(1, "") &&
                 platform::SliceSlotColor(1, "skin_08") == platform::SliceSlotColor(1, ""));
}

TEST_F(SceneDrawerTest, BarsLightFromTheirChosenEndAndBurstsAndLabelsShow) {
    auto bar = platform::Material::Create("bar");
    bar->SetColor("_Color", Color(1.0f, 0.0f, 0.0f));
    bar->SetColor("_BaseColor", Color(0.0f, 0.0f, 1.0f));
    bar->SetFloat("Slider_Fill_Ref", 0.5f);
    bar->SetInt("Direction_Fill_Ref", 1);  // from the end
    auto ring = platform::Material::Create("ring");
    // One renderer: part 0 the ring, part 1 a bar towards +X from 1 to 2 units.
    MeshObject("ring|bar:0:1:2", {-2.0f, 0.0f, 0.0f}, {ring, bar});

    GameObject& effect = GameObject::Create("burst");
    effect.transform().SetPosition({1.5f, 0.0f, -3.0f});
    auto& ps = effect.AddComponent<platform::ParticleSystem>();
    ps.SetStartColor(Color(1.0f, 1.0f, 0.0f));
    ps.SetStartSize(1.0f);
    ps.SetDuration(10.0f);
    ps.Play();

    GameObject& popup = GameObject::Create("popup");
    popup.transform().SetPosition({1.5f, 1.0f, 2.0f});
    popup.AddComponent<platform::TextMesh>("+12").SetFontSize(60.0f);

    const auto image = Render();
    EXPECT_TRUE(Is(WorldPixel(image, {-2.0f + 1.2f, 0.0f, 0.0f}), Color(0, 0, 1)));  // near half: unlit
    EXPECT_TRUE(Is(WorldPixel(image, {-2.0f + 1.8f, 0.0f, 0.0f}), Color(1, 0, 0)));  // far half: lit
    EXPECT_TRUE(Is(WorldPixel(image, {-2.0f + 1.5f, 0.0f, 0.3f}), kBackground));

    // Burst dots lie on a circle around the effect, none at its centre.
    int yellow = 0;
    for (int deg = 0; deg < 360; deg += 2) {
        for (float r = 0.2f; r < 1.0f; r += 0.05f) {
            yellow += static_cast<bool>(
                Is(WorldPixel(image, Polar({1.5f, 0.0f, -3.0f}, r, static_cast<float>(deg))), Color(1, 1, 0),
                   40));
        }
    }
    EXPECT_GT(yellow, 20);
    EXPECT_TRUE(Is(WorldPixel(image, {1.5f, 0.0f, -3.0f}), kBackground));

    int white = 0;
    const Vector3 s = platform::Camera::main()->WorldToScreenPoint({1.5f, 1.0f, 2.0f});
    for (int dy = -30; dy <= 30; ++dy) {
        for (int dx = -60; dx <= 60; ++dx) {
            const auto p = pngtest::At(image, static_cast<int>(s.x) + dx,
                                       platform::Screen::height() - 1 - static_cast<int>(s.y) + dy);
            white += p.r > 200 && p.g > 200 && p.b > 200;
        }
    }
    EXPECT_GT(white, 100) << "the popup's text is not around its projected point";
}

TEST_F(SceneDrawerTest, UiImagesFillFadeAndDrawOverTheWorld) {
    MeshObject("disc", {0.0f, 0.0f, 0.0f}, {platform::Material::Create("plain")});  // white disc of radius 1
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto image = [&](const char* name, Vector2 position, Color color,
                     GameObject& parent) -> platform::Image& {
        GameObject& o = GameObject::Create(name, &parent.transform());
        auto& rect = o.AddComponent<platform::RectTransform>();
        rect.SetSizeDelta({100.0f, 100.0f});
        rect.SetAnchoredPosition(position);  // from the canvas centre (270, 480)
        auto& img = o.AddComponent<platform::Image>();
        img.SetColor(color);
        return img;
    };
    // Over the world's disc at the screen centre: half filled from the left.
    auto& bar = image("bar", {0.0f, 0.0f}, Color(1, 0, 0), canvas);
    bar.SetType(platform::Image::Type::Filled);
    bar.SetFillMethod(platform::Image::FillMethod::Horizontal);
    bar.SetFillAmount(0.5f);
    // A pie a quarter full from the top, clockwise: the upper right quarter.
    auto& pie = image("pie", {0.0f, 300.0f}, Color(0, 0, 1), canvas);
    pie.SetType(platform::Image::Type::Filled);
    pie.SetFillMethod(platform::Image::FillMethod::Radial360);
    pie.SetFillOrigin(2);
    pie.SetFillAmount(0.25f);
    // A faded group: half transparent green over the background.
    GameObject& group = GameObject::Create("group", &canvas.transform());
    group.AddComponent<platform::RectTransform>().SetSizeDelta({540.0f, 960.0f});
    group.AddComponent<platform::CanvasGroup>().SetAlpha(0.5f);
    image("faded", {0.0f, -300.0f}, Color(0, 1, 0), group);

    const auto image_ = Render();
    auto at = [&](int x, int yFromBottom) { return pngtest::At(image_, x, 959 - yFromBottom); };
    EXPECT_TRUE(Is(at(240, 480), Color(1, 0, 0)));
    EXPECT_TRUE(Is(at(300, 480), Color(1, 1, 1)));  // the world's white disc shows beside the fill
    EXPECT_TRUE(Is(at(300, 810), Color(0, 0, 1)));  // upper right of the pie
    EXPECT_TRUE(Is(at(240, 810), kBackground));
    EXPECT_TRUE(Is(at(300, 750), kBackground));
    const Color half = Color::Lerp(kBackground, Color(0, 1, 0), 0.5f);
    EXPECT_TRUE(Is(at(270, 180), half, 8));
}

}  // namespace
