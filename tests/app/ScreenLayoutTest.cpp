#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Session.h"
#include "content/AssetDatabase.h"
#include "content/Game.h"
#include "content/GameTheme.h"
#include "content/meta/StoreBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/frontend/SceneDrawer.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/storage/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UI.h"
#include "tests/support/ScratchFolder.h"

// Where the game scene puts its pieces, measured in the live scene: what must not cover what.

namespace {

namespace fs = std::filesystem;

// Keeps the vertices of every triangle drawn that can be seen (surface pixels, origin top left).
class Vertices : public platform::DrawSurface {
public:
    void Clear(platform::DrawColor) override {}
    void Triangles(const platform::TriangleBatch& batch) override {
        for (const auto& v : batch.vertices()) {
            if (v.color.a > 0) {
                points.push_back(v.position);
            }
        }
    }
    void Text(std::string_view, float, float, int, platform::DrawColor) override {}
    platform::ScreenPoint MeasureText(std::string_view utf8, int size) override {
        return {static_cast<float>(utf8.size() * size) * 0.5f, static_cast<float>(size)};
    }
    void SetClip(std::optional<ClipRect>) override {}
    std::vector<platform::ScreenPoint> points;
};

bool Overlap(const platform::Rect& a, const platform::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

float Luminance(platform::Color c) {
    auto linear = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

class ScreenLayout : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderrEnabled(false);
        fs::copy(fs::path(SLICEFIT_SOURCE_DIR) / "examples" / "tutorials-done", scratch_.Path("data"),
                 fs::copy_options::recursive);
        app::Options options;
        options.headless = true;
        options.startScene = content::kGameSceneBuildIndex;
        options.seed = 1;
        options.dataDir = scratch_.Path("data");
        session_.emplace(options);
        // Past the level's first deal, waiting for a touch.
        Step(150);
    }
    void TearDown() override {
        session_->Quit();
        session_.reset();
        platform::Application::Reset();
        platform::Log::SetStderrEnabled(true);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            session_->Step(session_->FrameDelta());
        }
    }

    // An object's rectangle on the screen (origin bottom left), shown with its screens above it.
    platform::Rect RectOf(platform::GameObject& object) {
        for (platform::Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
            t->gameObject().SetActive(true);
        }
        platform::UI::UpdateLayout();
        for (const platform::UiElement& e : platform::UI::DrawList()) {
            if (e.gameObject == &object) {
                return e.screenRect;
            }
        }
        ADD_FAILURE() << object.name() << " is not on the screen";
        return {};
    }
    platform::Rect RectOf(std::string_view name) {
        platform::GameObject* object = platform::GameObject::Find(name);
        if (object == nullptr) {
            ADD_FAILURE() << "no " << name;
            return {};
        }
        return RectOf(*object);
    }

    // The world alone as the camera shows it, in screen points (origin bottom left).
    std::vector<platform::ScreenPoint> World() {
        std::vector<platform::GameObject*> canvases;
        for (platform::Canvas* canvas : platform::Canvas::All()) {
            if (canvas->gameObject().activeSelf()) {
                canvases.push_back(&canvas->gameObject());
            }
        }
        for (auto* c : canvases) {
            c->SetActive(false);
        }
        // Without the background's gradient, which covers the whole surface.
        const platform::Theme theme = platform::Theme::Current();
        platform::Theme flat = theme;
        flat.backgroundTop = platform::Color::clear();
        platform::Theme::Use(flat);
        Vertices surface;
        platform::SceneDrawer::Draw(surface, 540, 960);
        platform::Theme::Use(theme);
        for (auto* c : canvases) {
            c->SetActive(true);
        }
        for (auto& p : surface.points) {
            p.y = 960.0f - p.y;
        }
        return surface.points;
    }

    platform::test::ScratchFolder scratch_{"slicefit_layout_"};
    std::optional<app::Session> session_;
};

TEST_F(ScreenLayout, TheTrayAndItsSelectedPieceStayClearOfTheBannerStrip) {
    // The lowest point drawn in a piece slot's column (the slots are 149 px apart).
    auto lowest = [](const std::vector<platform::ScreenPoint>& points, float slotX) {
        float y = 960.0f;
        for (const auto& p : points) {
            if (std::fabs(p.x - slotX) < 74.0f) {
                y = std::min(y, p.y);
            }
        }
        return y;
    };
    const auto strip = platform::sdk::SdkScreenLayout::kStripHeight;
    for (const float x : {121.0f, 270.0f, 419.0f}) {
        SCOPED_TRACE(x);
        EXPECT_GE(lowest(World(), x), strip) << "a piece at rest";
        // Picked up, a piece rises and is drawn larger.
        session_->Press(x, 100.0f, false);
        Step(15);
        EXPECT_GE(lowest(World(), x), strip) << "the selected piece";
        // A second tap puts it down again.
        session_->Press(x, 100.0f, false);
        Step(15);
    }
}

TEST_F(ScreenLayout, TheHammersViewAndHintKeepClearOfTheAvatarTheTrayAndTheProgressBar) {
    const platform::Rect avatar = RectOf("Avatar");
    const platform::Rect bar = RectOf("ProgressBar");
    platform::GameObject* view = platform::GameObject::Find("HammerCamera");
    ASSERT_NE(view, nullptr);
    platform::Camera* camera = platform::Camera::main();
    camera->transform().SetPosition(view->transform().position());
    camera->SetOrthographicSize(view->GetComponent<platform::VirtualCamera>()->orthographicSize());
    int onAvatar = 0;
    int onBar = 0;
    float top = 0.0f;
    for (const auto& p : World()) {
        top = std::max(top, p.y);
        onAvatar += avatar.Contains(platform::Vector2{p.x, p.y}) ? 1 : 0;
        onBar += p.y > bar.y ? 1 : 0;
    }
    EXPECT_EQ(onAvatar, 0) << "the board lies under the avatar";
    EXPECT_EQ(onBar, 0) << "the board reaches the progress bar: its top at " << top << ", the bar from "
                        << bar.y;

    platform::GameObject* hud = platform::GameObject::Find("Canvas_HUD");
    ASSERT_NE(hud, nullptr);
    platform::Transform* tapCake = hud->transform().Find("TapCake");
    ASSERT_NE(tapCake, nullptr);
    const platform::Rect hint = RectOf(tapCake->gameObject());
    EXPECT_FALSE(Overlap(hint, avatar));
    EXPECT_GE(hint.y, 150.0f) << "over the tray of pieces (centred at y 100)";
}

TEST_F(ScreenLayout, BadgesSitBesideTextsAndPanelsUnderTheSheetAreNarrowerThanIt) {
    EXPECT_FALSE(Overlap(RectOf("PlusBadge"), RectOf("CouponsCount"))) << "the store's + over the coupons";

    platform::GameObject* canvas = platform::GameObject::Find("Canvas_Store");
    ASSERT_NE(canvas, nullptr);
    platform::Transform* store = canvas->transform().Find(content::kStoreScreenName);
    ASSERT_NE(store, nullptr);
    platform::Transform* panel = store->Find("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_LT(RectOf(panel->gameObject()).width, platform::sdk::SdkScreenLayout::kPanelWidth)
        << "the purchase sheet's panel would not cover the store's";
}

TEST_F(ScreenLayout, PerkCountsAreReadableOnTheirPlates) {
    const platform::Theme& theme = content::GameTheme();
    int counts = 0;
    for (const char* perk : {"PerkUndo", "PerkTrash", "PerkHammer"}) {
        SCOPED_TRACE(perk);
        platform::GameObject* button = platform::GameObject::Find(perk);
        ASSERT_NE(button, nullptr);
        const platform::Color plate = button->GetComponent<platform::Image>()->color();
        platform::Transform* count = button->transform().Find("Count");
        ASSERT_NE(count, nullptr);
        const auto* text = count->gameObject().GetComponent<platform::Text>();
        EXPECT_GE(text->fontSize(), theme.smallSize);
        const float a = Luminance(plate) + 0.05f;
        const float b = Luminance(text->color()) + 0.05f;
        EXPECT_GE(std::max(a, b) / std::min(a, b), 4.5f) << "contrast against the plate";
        ++counts;
    }
    EXPECT_EQ(counts, 3);
}

}  // namespace
