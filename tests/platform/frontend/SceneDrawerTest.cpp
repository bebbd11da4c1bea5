#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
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
#include "platform/render/ParticleSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/render/TextMesh.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/frontend/PixelAssertions.h"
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

    // How far along a ray from `centre` a colour reaches, up to 1.9 (world units, 0.01 steps) or
    // the image's edge: the last sample of that colour.
    float ReachOf(const platform::RgbaImage& image, Vector3 centre, float degrees, Color colour) {
        float last = 0.0f;
        for (int i = 0; i < 190; ++i) {
            const float r = 0.01f * static_cast<float>(i);
            const float a = degrees * platform::Mathf::Deg2Rad;
            const Vector3 at{centre.x + r * std::cos(a), centre.y, centre.z + r * std::sin(a)};
            const Vector3 s = platform::Camera::main()->WorldToScreenPoint(at);
            if (s.x < 0.0f || s.y < 0.0f || s.x >= static_cast<float>(image.width) ||
                s.y >= static_cast<float>(image.height)) {
                break;
            }
            if (Is(WorldPixel(image, at), colour)) {
                last = r;
            }
        }
        return last;
    }

    static ::testing::AssertionResult Is(pngtest::Pixel p, Color c, int tolerance = 6) {
        return pngtest::IsColor(p, c, tolerance);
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

TEST_F(SceneDrawerTest, AButtonThatCannotBePressedIsDrawnAtHalfAlphaWithWhatItHolds) {
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto button = [&](const char* name, Vector2 position, bool interactable) -> GameObject& {
        GameObject& o = GameObject::Create(name, &canvas.transform());
        auto& rect = o.AddComponent<platform::RectTransform>();
        rect.SetSizeDelta({100.0f, 100.0f});
        rect.SetAnchoredPosition(position);  // from the canvas centre (270, 480)
        o.AddComponent<platform::Image>().SetColor(Color(1, 0, 0));
        o.AddComponent<platform::Button>().SetInteractable(interactable);
        // An icon in the button's lower half.
        GameObject& icon = GameObject::Create("icon", &o.transform());
        auto& iconRect = icon.AddComponent<platform::RectTransform>();
        iconRect.SetSizeDelta({100.0f, 40.0f});
        iconRect.SetAnchoredPosition({0.0f, -30.0f});
        icon.AddComponent<platform::Image>().SetColor(Color(0, 0, 1));
        return o;
    };
    button("on", {-150.0f, 0.0f}, true);
    GameObject& off = button("off", {150.0f, 0.0f}, false);

    platform::RgbaImage image = Render();
    auto at = [&](int x, int yFromBottom) { return pngtest::At(image, x, 959 - yFromBottom); };
    EXPECT_TRUE(Is(at(120, 510), Color(1, 0, 0)));
    EXPECT_TRUE(Is(at(120, 450), Color(0, 0, 1)));
    // The faded icon lies over the faded button.
    const Color fadedRed = Color::Lerp(kBackground, Color(1, 0, 0), 0.5f);
    EXPECT_TRUE(Is(at(420, 510), fadedRed, 8));
    EXPECT_TRUE(Is(at(420, 450), Color::Lerp(fadedRed, Color(0, 0, 1), 0.5f), 8)) << "its icon fades too";

    // Once it may be pressed again it is drawn in full.
    off.GetComponent<platform::Button>()->SetInteractable(true);
    image = Render();
    EXPECT_TRUE(Is(at(420, 510), Color(1, 0, 0)));
    EXPECT_TRUE(Is(at(420, 450), Color(0, 0, 1)));

    // A button that shows its state with pictures of its own is not faded as well.
    off.GetComponent<platform::Button>()->SetInteractable(false);
    off.GetComponent<platform::Button>()->SetTransition(platform::Button::Transition::None);
    image = Render();
    EXPECT_TRUE(Is(at(420, 510), Color(1, 0, 0)));
    EXPECT_TRUE(Is(at(420, 450), Color(0, 0, 1)));
}

TEST_F(SceneDrawerTest, TheHammerShapeShowsAHeadOverAHandle) {
    auto material = platform::Material::Create("hammer");
    material->SetColor("_Color", Color(1, 0, 0));
    material->SetColor("_BaseColor", Color(0, 0, 1));
    MeshObject("hammer", {0.0f, 0.0f, 0.0f}, {material});
    ASSERT_TRUE(platform::IsKnownMeshShape("hammer"));
    const auto image = Render();
    // The head across the top, the handle below it, nothing beside the handle.
    EXPECT_TRUE(Is(WorldPixel(image, {0.0f, 0.0f, 0.4f}), Color(1, 0, 0)));
    EXPECT_TRUE(Is(WorldPixel(image, {0.3f, 0.0f, 0.4f}), Color(1, 0, 0)));
    EXPECT_TRUE(Is(WorldPixel(image, {0.0f, 0.0f, -0.3f}), Color(0, 0, 1)));
    EXPECT_TRUE(Is(WorldPixel(image, {0.3f, 0.0f, -0.3f}), kBackground));
    EXPECT_TRUE(Is(WorldPixel(image, {0.0f, 0.0f, 0.8f}), kBackground));
}

TEST_F(SceneDrawerTest, SlicesInTheAirAreDrawnLargerOverAShadowOfTheirRestingSize) {
    struct Case {
        float height;  // world y of the slice
        float scale;   // expected drawn size
    };
    // Slices rest up to 0.25 high (0.1 in a container, 0.22 in a slot); above, 1 + 0.6 x the rest.
    const Case cases[] = {{0.1f, 1.0f}, {0.22f, 1.0f}, {0.75f, 1.3f}, {1.25f, 1.6f}};
    auto material = platform::Material::Create("slice");
    std::vector<Vector3> centres;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Slot 1 points up the screen (60..120 degrees): one above the other, 2 units apart, clear
        // of the band along the bottom where banner strips lie.
        centres.push_back({0.0f, cases[i].height, -3.0f + 2.0f * static_cast<float>(i)});
        MeshObject("slice_1", centres.back(), {material});
    }
    const auto image = Render();
    const Color colour = platform::SliceSlotColor(1, "");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].height);
        EXPECT_NEAR(ReachOf(image, centres[i], 90.0f, colour), 0.86f * cases[i].scale, 0.03f);
        const auto inner = WorldPixel(image, Polar(centres[i], 0.22f, 90.0f));
        const auto bg = platform::ToDrawColor(kBackground);
        if (cases[i].scale > 1.0f) {
            // The raised wedge's inner end has moved out (0.18 x scale): there the shadow shows,
            // darker than the ground, not the slice's colour.
            EXPECT_LT(inner.b + 8, bg.b);
            EXPECT_LT(inner.r, bg.r);
        } else {
            EXPECT_TRUE(Is(inner, colour));
        }
    }
}

TEST_F(SceneDrawerTest, ARaisedPieceNearTheBottomIsDrawnSmallerAboveTheBannerBand) {
    // A piece held up over a slot low on the screen (96 px from the bottom), at full size pulsing
    // to 1.15: drawn as it is, its lower wedge would reach 14 px from the bottom.
    auto material = platform::Material::Create("slice");
    const Vector3 piece{0.0f, 0.5f, -4.0f};
    MeshObject("slice_1", piece, {material}).transform().SetLocalScale({1.15f, 1.15f, 1.15f});
    MeshObject("slice_4", piece, {material}).transform().SetLocalScale({1.15f, 1.15f, 1.15f});
    const auto image = Render();
    const float pixelsPerUnit = static_cast<float>(platform::Screen::height()) / 10.0f;
    const float room = (96.0f - platform::sdk::SdkScreenLayout::kStripHeight) / pixelsPerUnit;
    const float down = ReachOf(image, piece, 270.0f, platform::SliceSlotColor(4, ""));
    EXPECT_LE(down, room);
    EXPECT_GT(down, room - 0.1f) << "no smaller than the band needs";
    // The piece stays whole: both wedges are drawn at the same size.
    EXPECT_NEAR(ReachOf(image, piece, 90.0f, platform::SliceSlotColor(1, "")), down, 0.03f);
}

TEST_F(SceneDrawerTest, SlicesAndBurstsAtTheEdgeAreMovedOnScreenWhole) {
    // A two-slice piece pulsing at 1.15 near the right edge: its disc (0.86 x 1.15) would cross it.
    auto material = platform::Material::Create("slice");
    const Vector3 piece{2.5f, 0.1f, 0.0f};
    MeshObject("slice_0", piece, {material}).transform().SetLocalScale({1.15f, 1.15f, 1.15f});
    MeshObject("slice_3", piece, {material}).transform().SetLocalScale({1.15f, 1.15f, 1.15f});
    // A burst of size 1 half-way through its play, its dots out at 0.625 from 2.5: off the edge.
    GameObject& effect = GameObject::Create("burst");
    effect.transform().SetPosition({2.5f, 0.0f, -3.0f});
    auto& ps = effect.AddComponent<platform::ParticleSystem>();
    ps.SetStartColor(Color(1.0f, 1.0f, 0.0f));
    ps.SetDuration(2.0f);
    ps.Play();
    Advance(1.0);

    const auto image = Render();
    const int width = platform::Screen::width();
    const Color slot0 = platform::SliceSlotColor(0, "");
    const Color slot3 = platform::SliceSlotColor(3, "");
    // Slot 0 reaches right from the centre (0..60 degrees, up), slot 3 left (180..240, down).
    const int centreRow = platform::Screen::height() - 1 -
                          static_cast<int>(platform::Camera::main()->WorldToScreenPoint(piece).y);
    int right = -1, left = width;
    for (int x = 0; x < width; ++x) {
        if (Is(pngtest::At(image, x, centreRow - 4), slot0)) {
            right = std::max(right, x);
        }
        if (Is(pngtest::At(image, x, centreRow + 4), slot3)) {
            left = std::min(left, x);
        }
    }
    ASSERT_GE(right, 0);
    ASSERT_LT(left, width);
    EXPECT_LE(right, width - 2) << "the piece is cut at the edge";
    // Both wedges moved by the same amount: the piece is still whole, as wide as its disc.
    const float pixelsPerUnit = static_cast<float>(platform::Screen::height()) / 10.0f;
    EXPECT_NEAR(static_cast<float>(right - left), 2.0f * 0.86f * 1.15f * pixelsPerUnit, 4.0f);

    int rightmostDot = -1;
    for (int y = 0; y < platform::Screen::height(); ++y) {
        for (int x = 0; x < width; ++x) {
            const auto p = pngtest::At(image, x, y);
            if (p.r > 100 && p.g > 100 && p.b < 45) {
                rightmostDot = std::max(rightmostDot, x);
            }
        }
    }
    EXPECT_GT(rightmostDot, width - 60) << "the burst's outer dot is not drawn";
    EXPECT_LE(rightmostDot, width - 2) << "the burst is cut at the edge";
}

TEST_F(SceneDrawerTest, HalfBarsOfNeighboursMeetWithoutASeamOrAStep) {
    // Each container draws its half from its ring to the midpoint, as on the board.
    struct Pair {
        Vector3 a, b;
    };
    const Pair pairs[] = {
        {{-1.3f, 0.0f, 2.6f}, {1.3f, 0.0f, 2.6f}},   {{-1.3f, 0.0f, 0.4f}, {1.3f, 0.0f, 0.4f}},
        {{-1.3f, 0.0f, -1.8f}, {1.3f, 0.0f, -1.8f}}, {{-1.3f, 0.0f, 2.6f}, {-1.3f, 0.0f, 0.4f}},
        {{1.3f, 0.0f, 0.4f}, {1.3f, 0.0f, -1.8f}},
    };
    auto bar = platform::Material::Create("bar");
    bar->SetColor("_Color", Color(1.0f, 0.0f, 0.0f));
    for (const Pair& p : pairs) {
        const Vector3 d = p.b - p.a;
        const float angle = std::atan2(d.z, d.x) * platform::Mathf::Rad2Deg;
        const std::string half = std::to_string(std::sqrt(d.x * d.x + d.z * d.z) / 2.0f);
        MeshObject("bar:" + std::to_string(angle) + ":1:" + half, p.a, {bar});
        MeshObject("bar:" + std::to_string(angle + 180.0f) + ":1:" + half, p.b, {bar});
    }
    const auto image = Render();
    const Color red(1.0f, 0.0f, 0.0f);
    for (const Pair& p : pairs) {
        SCOPED_TRACE(testing::Message() << p.a.x << "," << p.a.z << " - " << p.b.x << "," << p.b.z);
        const Vector3 d = p.b - p.a;
        const float length = std::sqrt(d.x * d.x + d.z * d.z);
        const Vector3 along = d * (1.0f / length);
        const Vector3 across{-along.z, 0.0f, along.x};
        // Along the middle line, from ring to ring: red throughout.
        int gaps = 0;
        for (float t = 1.02f; t <= length - 1.02f; t += 0.005f) {
            gaps += !Is(WorldPixel(image, p.a + along * t), red);
        }
        EXPECT_EQ(gaps, 0);
        // Across the bar, a little before and a little after the midpoint: equally thick.
        auto thickness = [&](float t) {
            int n = 0;
            for (float s = -0.2f; s <= 0.2f; s += 1.0f / 192.0f) {
                n += Is(WorldPixel(image, p.a + along * t + across * s), red);
            }
            return n;
        };
        EXPECT_EQ(thickness(length / 2.0f - 0.04f), thickness(length / 2.0f + 0.04f));
    }
}

TEST_F(SceneDrawerTest, GeneratedDotsAreFlatOrLitWithAGlow) {
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<platform::Canvas>();
    auto dot = [&](const char* texture, Vector2 position) {
        GameObject& o = GameObject::Create(texture, &canvas.transform());
        auto& rect = o.AddComponent<platform::RectTransform>();
        rect.SetSizeDelta({100.0f, 100.0f});
        rect.SetAnchoredPosition(position);  // from the canvas centre (270, 480)
        auto sprite =
            std::make_shared<const platform::Sprite>(texture, platform::Texture::Create(texture, 100, 100),
                                                     platform::Rect{0.0f, 0.0f, 100.0f, 100.0f});
        o.AddComponent<platform::Image>(sprite);
    };
    dot("dot#336699", {-120.0f, 0.0f});
    dot("dot_lit#FFD21A", {120.0f, 0.0f});
    dot("dot#nothex", {0.0f, 200.0f});  // not a dot: a plain rectangle in the image's white

    const auto image = Render();
    auto at = [&](int x, int yFromBottom) { return pngtest::At(image, x, 959 - yFromBottom); };
    const Color flat(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f);
    const Color yellow(1.0f, 0xD2 / 255.0f, 0x1A / 255.0f);
    EXPECT_TRUE(Is(at(150 - 20, 480), flat));
    EXPECT_TRUE(Is(at(150 - 42, 480), kBackground));  // beyond the dot (0.7 of the box)
    EXPECT_TRUE(Is(at(390 + 20, 480), yellow));
    // Around the lit dot, a glow of its colour over the background.
    const auto glow = at(390 + 42, 480);
    EXPECT_FALSE(Is(glow, kBackground, 20));
    EXPECT_GT(glow.r, glow.b);
    EXPECT_TRUE(Is(at(270 + 45, 680 + 45), Color::white()));
}
}  // namespace
