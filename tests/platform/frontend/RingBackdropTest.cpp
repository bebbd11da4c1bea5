#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/frontend/SceneDrawer.h"
#include "platform/frontend/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Sprite.h"
#include "tests/platform/frontend/OffscreenWindow.h"
#include "tests/support/EngineFixture.h"

namespace {

using platform::Color;
using platform::GameObject;
using platform::Material;
using MaterialPtr = std::shared_ptr<Material>;

constexpr const char* kSkinProperty = "Slice_Sample_Texture_2D_Ref";

platform::RgbaImage DrawInto(platform::Window& window) {
    platform::SceneDrawer::Draw(window, window.logicalWidth(), window.logicalHeight());
    return window.ReadCanvas();
}

// Two containers joined by a bar, a resting piece of slices in one of them, seen by a top-down
// camera; one window draws every frame and keeps its backdrop, and each of its frames is compared
// with a window that draws the same scene for the first time.
class RingBackdropTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject& cameraObject = GameObject::Create("Main Camera");
        cameraObject.AddComponent<platform::Tag>(platform::Camera::kMainCameraTag);
        cameraObject.transform().SetPosition({0.0f, 10.0f, 0.0f});
        cameraObject.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        camera_ = &cameraObject.AddComponent<platform::Camera>();
        camera_->SetOrthographicSize(5.0f);
        camera_->SetBackgroundColor(Color{0.1f, 0.1f, 0.2f, 1.0f});
        left_ = &Container("Container_0", -1.5f, "ring|bar:0:1:1.5", leftRing_);
        Container("Container_1", 1.5f, "ring|bar:180:1:1.5", rightRing_);
        GameObject& slices = GameObject::Create("Slices");
        slices.transform().SetPosition({-1.5f, 0.1f, 0.0f});
        slices.AddComponent<platform::MeshFilter>(platform::Mesh::Create("slice_0|slice_1|slice_2"));
        sliceMaterial_ = Material::Create("Slice");
        sliceMaterial_->SetTexture(kSkinProperty, platform::Texture::Create("skin_default", 256, 256));
        slices.AddComponent<platform::MeshRenderer>(std::vector<MaterialPtr>{sliceMaterial_});
        kept_ = frontendtest::OpenOffscreen();
        ASSERT_NE(kept_, nullptr);
    }
    void TearDown() override {
        kept_.reset();
        EngineFixture::TearDown();
    }

    GameObject& Container(const char* name, float x, const char* mesh, MaterialPtr& ring) {
        GameObject& object = GameObject::Create(name);
        object.transform().SetPosition({x, 0.0f, 0.0f});
        object.AddComponent<platform::MeshFilter>(platform::Mesh::Create(mesh));
        ring = Material::Create(std::string(name) + "_Ring");
        ring->SetColor("_Color", Color{0.45f, 0.9f, 0.45f, 1.0f});
        ring->SetFloat("Slider_Fill_Ref", 1.0f);
        auto bar = Material::Create(std::string(name) + "_Bar");
        bar->SetFloat("Slider_Fill_Ref", 1.0f);
        object.AddComponent<platform::MeshRenderer>(std::vector<MaterialPtr>{ring, bar});
        return object;
    }

    // The kept window's frame, and whether it is the frame a fresh window draws.
    ::testing::AssertionResult KeptFrameIsFresh(platform::RgbaImage* frame = nullptr) {
        StepFrames(1);
        const platform::RgbaImage kept = DrawInto(*kept_);
        auto fresh = frontendtest::OpenOffscreen();
        if (fresh == nullptr) {
            return ::testing::AssertionFailure() << "no fresh window";
        }
        const platform::RgbaImage first = DrawInto(*fresh);
        if (frame != nullptr) {
            *frame = kept;
        }
        if (kept.pixels.empty() || kept.pixels != first.pixels) {
            return ::testing::AssertionFailure() << "the kept window shows another picture than a fresh one";
        }
        return ::testing::AssertionSuccess();
    }

    platform::Camera* camera_ = nullptr;
    GameObject* left_ = nullptr;
    MaterialPtr leftRing_;
    MaterialPtr rightRing_;
    MaterialPtr sliceMaterial_;
    std::unique_ptr<platform::Window> kept_;
};

TEST_F(RingBackdropTest, AStillBoardIsCopiedAndEveryChangeOfItsLookShowsInTheSameFrame) {
    platform::RgbaImage before;
    ASSERT_TRUE(KeptFrameIsFresh(&before));
    ASSERT_TRUE(KeptFrameIsFresh());
    ASSERT_TRUE(KeptFrameIsFresh());
    // Drawn, drawn again and kept once it stayed the same, then copied.
    EXPECT_EQ(kept_->backdropStats().drawn, 2u);
    EXPECT_EQ(kept_->backdropStats().copied, 1u) << "a still board is drawn anew each frame";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Change> changes = {
        {"another skin on the slices",
         [&] { sliceMaterial_->SetTexture(kSkinProperty, platform::Texture::Create("skin_03", 256, 256)); }},
        {"the camera zooms in", [&] { camera_->SetOrthographicSize(4.0f); }},
        {"the camera moves (a blend between views)",
         [&] {
             camera_->transform().SetPosition({0.4f, 10.0f, 0.3f});
         }},
        {"a ring's lights run", [&] { leftRing_->SetFloat("Slider_Fill_Ref", 0.4f); }},
        {"an unlit ring takes another colour",
         [&] {
             rightRing_->SetColor("_BaseColor", Color{0.9f, 0.3f, 0.3f, 1.0f});
         }},
        {"a container moves",
         [&] {
             left_->transform().SetPosition({-1.8f, 0.0f, 0.2f});
         }},
        {"the background colour changes",
         [&] {
             camera_->SetBackgroundColor(Color{0.3f, 0.2f, 0.1f, 1.0f});
         }},
        {"a disc is laid under the rings",
         [&] {
             GameObject& under = GameObject::Create("Under");
             under.transform().SetPosition({0.0f, -0.2f, 0.0f});
             under.transform().SetLocalScale({2.0f, 1.0f, 2.0f});
             under.AddComponent<platform::MeshFilter>(platform::Mesh::Create("disc"));
             auto m = Material::Create("Under");
             m->SetColor("_Color", Color{0.2f, 0.6f, 0.9f, 1.0f});
             under.AddComponent<platform::MeshRenderer>(std::vector<MaterialPtr>{m});
         }},
    };
    for (const Change& change : changes) {
        change.apply();
        platform::RgbaImage after;
        EXPECT_TRUE(KeptFrameIsFresh(&after)) << change.what;
        EXPECT_TRUE(after.pixels != before.pixels) << change.what << " does not show at all";
        before = after;
        // The frames after it, drawn while the new look settles and then copied, show it too.
        const size_t copied = kept_->backdropStats().copied;
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_TRUE(KeptFrameIsFresh()) << change.what << ", frame " << frame + 2;
        }
        EXPECT_EQ(kept_->backdropStats().copied, copied + 1) << change.what;
    }
}

// While a slice drops into its container frame by frame, the rings under it stay the same: the
// picture of those is copied and the moving slice drawn over it, as a fresh window draws it.
TEST_F(RingBackdropTest, WhileASliceMovesTheStillRingsAreCopiedAndTheSliceDrawnOverThem) {
    GameObject& moving = GameObject::Create("Moving");
    moving.AddComponent<platform::MeshFilter>(platform::Mesh::Create("slice_4"));
    moving.AddComponent<platform::MeshRenderer>(std::vector<MaterialPtr>{sliceMaterial_});
    for (int frame = 0; frame < 6; ++frame) {
        moving.transform().SetPosition({1.5f, 0.1f, 0.3f * static_cast<float>(frame)});
        EXPECT_TRUE(KeptFrameIsFresh()) << "frame " << frame;
    }
    EXPECT_GE(kept_->backdropStats().copied, 3u) << "the still rings are drawn anew while a slice moves";
}

}  // namespace
