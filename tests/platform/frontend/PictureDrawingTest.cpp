#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/frontend/Pictures.h"
#include "platform/frontend/SceneDrawer.h"
#include "platform/frontend/TextDrawing.h"
#include "platform/frontend/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/SkeletalAnimation.h"
#include "platform/render/Sprite.h"
#include "platform/storage/Settings.h"
#include "platform/timing/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/frontend/PixelAssertions.h"
#include "tests/platform/frontend/PngReader.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::Color;
using platform::GameObject;
using platform::Vector2;

const Color kBackground{0.1f, 0.1f, 0.2f, 1.0f};
const char* const kRedSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
    R"(<rect x="0" y="0" width="64" height="64" fill="#FF0000"/></svg>)";

// A UI canvas over an empty world, its pictures read from a folder of the test's own.
class PictureDrawingTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject& camera = GameObject::Create("Main Camera");
        camera.AddComponent<platform::Tag>(platform::Camera::kMainCameraTag);
        camera.AddComponent<platform::Camera>().SetBackgroundColor(kBackground);
        canvas_ = &GameObject::Create("Canvas");
        canvas_->AddComponent<platform::Canvas>();
        assets_ = dataDir() + "/assets";
        std::filesystem::create_directories(assets_);
        platform::Settings::SetOverride(platform::PictureSettings::kAssetsDir, assets_);
        platform::WindowOptions options;
        options.offscreen = true;
        std::string error;
        window_ = platform::Window::Open(options, &error);
        ASSERT_NE(window_, nullptr) << error;
    }
    void TearDown() override {
        window_.reset();
        platform::Settings::ClearOverride(platform::PictureSettings::kAssetsDir);
        EngineFixture::TearDown();
    }

    void WriteAsset(const std::string& name, const std::string& text) {
        std::ofstream(assets_ + "/" + name + ".svg", std::ios::binary) << text;
    }

    // A size x size element centred at `centre` (screen pixels, y up).
    GameObject& Element(const char* name, Vector2 centre, float size, GameObject* parent = nullptr) {
        GameObject& o = GameObject::Create(name, &(parent != nullptr ? parent : canvas_)->transform());
        auto& rect = o.AddComponent<platform::RectTransform>();
        rect.SetSizeDelta({size, size});
        rect.SetAnchoredPosition({centre.x - 270.0f, centre.y - 480.0f});
        return o;
    }

    platform::RgbaImage Render() {
        StepFrames(1);
        platform::SceneDrawer::Draw(*window_, window_->logicalWidth(), window_->logicalHeight());
        return window_->ReadCanvas();
    }

    static pngtest::Pixel At(const platform::RgbaImage& image, Vector2 p) {
        return pngtest::At(image, static_cast<int>(p.x),
                           platform::Screen::height() - 1 - static_cast<int>(p.y));
    }
    static ::testing::AssertionResult Is(pngtest::Pixel p, Color c) { return pngtest::IsColor(p, c); }

    GameObject* canvas_ = nullptr;
    std::string assets_;
    std::unique_ptr<platform::Window> window_;
};

TEST_F(PictureDrawingTest, APictureIsRasterisedOnceAtItsBoxSizeAndAScaleTweenDrawsFromThatRaster) {
    WriteAsset("red", kRedSquare);
    const Vector2 centre{270.0f, 600.0f};
    // The picture in a body that pops in, as a popup's does.
    GameObject& body = Element("body", centre, 200.0f);
    body.transform().SetLocalScale({0.2f, 0.2f, 1.0f});
    GameObject& picture = Element("picture", {270.0f, 480.0f}, 200.0f, &body);
    picture.AddComponent<platform::Image>(platform::Sprite::Named("red"));
    platform::ScaleTo(body.transform(), 1.0f, 0.5f).SetEase(platform::Ease::Linear);

    auto image = Render();
    EXPECT_TRUE(Is(At(image, centre), Color(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(Is(At(image, {centre.x + 60.0f, centre.y}), kBackground)) << "drawn at its scale";
    for (int frame = 0; frame < 20; ++frame) {
        image = Render();
    }
    EXPECT_TRUE(Is(At(image, {centre.x + 95.0f, centre.y - 95.0f}), Color(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(Is(At(image, {centre.x + 105.0f, centre.y}), kBackground));
    EXPECT_EQ(window_->pictureStats().rasterised, 1u) << "the tween rasterised the picture again";

    // Another box size is another raster; the first one stays.
    Element("small", {100.0f, 200.0f}, 40.0f).AddComponent<platform::Image>(platform::Sprite::Named("red"));
    image = Render();
    EXPECT_TRUE(Is(At(image, {100.0f, 200.0f}), Color(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(window_->pictureStats().rasterised, 2u);
    EXPECT_EQ(window_->pictureStats().textures, 2u);
    EXPECT_EQ(log().Count(platform::LogSeverity::Warning), 0u);
}

TEST_F(PictureDrawingTest, APictureThatCannotBeDrawnWarnsOnceAndLeavesAPlainNeutralDisc) {
    struct Case {
        const char* sprite;
        const char* why;  // a fragment of its warning
    };
    WriteAsset("empty", "");
    // Cut in the middle of its first shape: the reader gives a blank picture without an error.
    WriteAsset("truncated", std::string(kRedSquare).substr(0, 110));
    // Only what the reader drops.
    WriteAsset("words",
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
               R"(<text x="4" y="40" font-size="30" fill="#FF0000">Hi</text></svg>)");
    std::filesystem::create_directories(assets_ + "/folder.svg");
    const Case cases[] = {
        {"absent", "cannot read"},  {"empty", "is empty"},     {"truncated", "draws nothing"},
        {"words", "draws nothing"}, {"folder", "cannot read"}, {"../outside", "not a file name"},
    };
    std::vector<Vector2> centres;
    for (size_t i = 0; i < std::size(cases); ++i) {
        centres.push_back(
            {90.0f + 180.0f * static_cast<float>(i % 3), 300.0f + 300.0f * static_cast<float>(i / 3)});
        Element(cases[i].sprite, centres.back(), 120.0f)
            .AddComponent<platform::Image>(platform::Sprite::Named(cases[i].sprite))
            .SetColor(Color(0.0f, 1.0f, 0.0f));
    }
    platform::RgbaImage image;
    for (int frame = 0; frame < 3; ++frame) {
        image = Render();
    }
    const Color standIn(0.56f, 0.6f, 0.68f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].sprite);
        EXPECT_TRUE(Is(At(image, centres[i]), standIn));
        // A disc: the box's corner stays clear.
        EXPECT_TRUE(Is(At(image, {centres[i].x + 56.0f, centres[i].y + 56.0f}), kBackground));
        size_t warnings = 0;
        for (const auto& entry : log().Entries()) {
            if (entry.severity == platform::LogSeverity::Warning &&
                entry.text.find("'" + std::string(cases[i].sprite) + "'") != std::string::npos) {
                ++warnings;
                EXPECT_NE(entry.text.find(cases[i].why), std::string::npos) << entry.text;
            }
        }
        EXPECT_EQ(warnings, 1u);
    }
}

// Records what the drawer asks of a surface: pictures (drawn or not, as told) and texts.
class RecordingSurface : public platform::DrawSurface {
public:
    struct PictureCall {
        std::string name;
        int width, height;
        std::vector<platform::PictureVertex> triangles;
    };
    explicit RecordingSurface(bool drawsPictures) : drawsPictures_(drawsPictures) {}
    void Clear(platform::DrawColor) override {}
    void Triangles(const platform::TriangleBatch& batch) override { triangles += batch.vertices().size(); }
    void SetClip(std::optional<ClipRect>) override {}
    void Text(std::string_view utf8, float, float, int, platform::DrawColor) override {
        texts.emplace_back(utf8);
    }
    platform::ScreenPoint MeasureText(std::string_view utf8, int size) override {
        return {static_cast<float>(utf8.size() * static_cast<size_t>(size)) * 0.5f, static_cast<float>(size)};
    }
    bool Picture(std::string_view name, int width, int height,
                 const std::vector<platform::PictureVertex>& tri, platform::DrawColor) override {
        pictures.push_back({std::string(name), width, height, tri});
        return drawsPictures_;
    }

    // The middle of a picture's quad, in surface pixels.
    static platform::ScreenPoint Middle(const PictureCall& call) {
        platform::ScreenPoint sum;
        for (const auto& v : call.triangles) {
            sum.x += v.position.x;
            sum.y += v.position.y;
        }
        const auto n = static_cast<float>(call.triangles.size());
        return {sum.x / n, sum.y / n};
    }

    bool drawsPictures_;
    std::vector<PictureCall> pictures;
    std::vector<std::string> texts;
    size_t triangles = 0;
};

class SkeletonDrawingTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<platform::Canvas>();
        object_ = &GameObject::Create("Avatar", &canvas.transform());
        auto& rect = object_->AddComponent<platform::RectTransform>();
        rect.SetSizeDelta({200.0f, 200.0f});
        rect.SetAnchoredPosition({0.0f, 0.0f});  // the middle of the screen: (270, 480) on the surface
        skeleton_ = &object_->AddComponent<platform::SkeletalAnimation>();
        skeleton_->AddAnimation("walk", 1.0f);
        skeleton_->AddAnimation("wave", 1.0f);
    }

    void Draw(RecordingSurface& surface) {
        platform::SceneDrawer::Draw(surface, platform::Screen::width(), platform::Screen::height());
    }

    GameObject* object_ = nullptr;
    platform::SkeletalAnimation* skeleton_ = nullptr;
};

TEST_F(SkeletonDrawingTest, ItsPartsAreDrawnWhereItsAnimationPutsThemEachAtItsRestSize) {
    auto rig = std::make_shared<platform::SkeletonRig>();
    rig->AddPart({"head", "head", {0.25f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f}, {}});
    rig->AddPart({"hat", "hat", {0.25f, 0.75f, 0.5f, 0.25f}, {0.5f, 0.5f}, {}});
    // "walk" moves the head half the box to the right and doubles it; it hides the hat.
    platform::PartPose moved;
    moved.offset = {0.5f, 0.0f};
    moved.scale = {2.0f, 2.0f};
    platform::PartPose hidden;
    hidden.alpha = 0.0f;
    rig->AddKeys("walk", "head", {{0.0f, {}}, {1.0f, moved}});
    rig->AddKeys("walk", "hat", {{0.0f, hidden}});
    skeleton_->SetRig(rig);

    RecordingSurface rest(true);
    Draw(rest);
    ASSERT_EQ(rest.pictures.size(), 2u) << "nothing plays: both parts at rest";
    EXPECT_EQ(rest.pictures[0].name, "head");
    EXPECT_EQ(rest.pictures[0].width, 100);
    EXPECT_EQ(rest.pictures[0].height, 100);
    EXPECT_NEAR(RecordingSurface::Middle(rest.pictures[0]).x, 270.0f, 0.5f);
    EXPECT_NEAR(RecordingSurface::Middle(rest.pictures[0]).y, 430.0f, 0.5f);

    skeleton_->SetAnimation(0, "walk", false);
    StepFrames(15);  // half way: eased, so exactly half the way
    RecordingSurface half(true);
    Draw(half);
    ASSERT_EQ(half.pictures.size(), 1u) << "the hat is hidden by the animation";
    EXPECT_NEAR(RecordingSurface::Middle(half.pictures[0]).x, 270.0f + 50.0f, 1.0f);
    StepFrames(30);  // past its end: it holds its last pose
    RecordingSurface end(true);
    Draw(end);
    ASSERT_EQ(end.pictures.size(), 1u);
    EXPECT_NEAR(RecordingSurface::Middle(end.pictures[0]).x, 370.0f, 0.5f);
    // Twice the size on the surface, from the raster of its rest size.
    const auto& quad = end.pictures[0].triangles;
    EXPECT_NEAR(quad[1].position.x - quad[0].position.x, 200.0f, 0.5f);
    EXPECT_EQ(end.pictures[0].width, 100);
    EXPECT_TRUE(end.texts.empty());
}

TEST_F(SkeletonDrawingTest, WithoutItsPicturesOrItsRigItShowsAPlainShapeAndNeverAnAnimationsName) {
    auto rig = std::make_shared<platform::SkeletonRig>();
    rig->AddPart({"head", "head", {0.25f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f}, {}});
    for (const bool withRig : {true, false}) {
        SCOPED_TRACE(withRig ? "parts without pictures" : "no rig");
        skeleton_->SetRig(withRig ? rig : nullptr);
        skeleton_->SetAnimation(0, "wave", true);
        StepFrames(1);
        RecordingSurface surface(false);
        Draw(surface);
        EXPECT_TRUE(surface.texts.empty())
            << "drew '" << (surface.texts.empty() ? "" : surface.texts[0]) << "'";
        EXPECT_GT(surface.triangles, 0u) << "a stand-in shape";
    }
}

}  // namespace
