#include <gtest/gtest.h>

#include <string>

#include "content/Game.h"
#include "game/ui/FPSDisplay.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/render/SkeletalAnimation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/game/level/LevelFixture.h"

namespace game::test {
namespace {

class FrontEndScene : public LevelFixture {
protected:
    static platform::SkeletalAnimation* Avatar() {
        platform::GameObject* object = platform::TagRegistry::FindFirst("Avatar");
        return object != nullptr ? object->GetComponent<platform::SkeletalAnimation>() : nullptr;
    }
    // Falls back to "-" without an avatar or a track, so a wait for an animation name keeps
    // polling instead of reading through null.
    static std::string Playing() {
        const platform::SkeletalAnimation* avatar = Avatar();
        const auto* track = avatar != nullptr ? avatar->GetCurrent(0) : nullptr;
        return track != nullptr ? track->animation : "-";
    }
};

TEST_F(FrontEndScene, TheAvatarIdlesBesideThePerkRowAndCheersABurst) {
    platform::SkeletalAnimation* avatar = Avatar();
    ASSERT_NE(avatar, nullptr);
    const platform::Rect rect = avatar->gameObject().GetComponent<platform::RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(rect.center().x, 475.0f);
    EXPECT_FLOAT_EQ(rect.center().y, 224.0f);
    EXPECT_FLOAT_EQ(rect.width, 90.0f);
    EXPECT_FLOAT_EQ(rect.height, 90.0f);
    EXPECT_EQ(Playing(), "idle");
    EXPECT_TRUE(avatar->GetCurrent(0)->loop);
    for (const char* name : {"idle", "happy", "lose"}) {
        EXPECT_TRUE(avatar->HasAnimation(name)) << name;
    }

    // A move that completes container 0.
    SetStatus(0, SlotsExcept(SlotId(0)));
    // The container already holds the slots that the piece lacks, so placing it makes six: a piece
    // "01" would meet "2345". The slot is tapped first to pick the piece, then the container to
    // place it.
    TapSlot(0);
    TapContainer(0);
    ASSERT_TRUE(StepUntil([] { return Playing() == "happy"; }, 3.0));
    EXPECT_FALSE(avatar->GetCurrent(0)->loop);
    ASSERT_TRUE(StepUntil([] { return Playing() == "idle"; }, 5.0)) << "back to idle after the burst";
}

TEST_F(FrontEndScene, TheFrameRateShowsBottomRightOnItsOwnCanvasAndOutlivesReloads) {
    FPSDisplay* display = FPSDisplay::Instance.get();
    ASSERT_NE(display, nullptr);
    EXPECT_NE(display->gameObject().GetComponent<platform::Canvas>(), nullptr);
    EXPECT_TRUE(display->gameObject().persistent());
    platform::Text* text = display->fpsText.get();
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->fontSize(), 14.0f);
    EXPECT_FALSE(text->raycastTarget()) << "the corner must not swallow taps";
    const platform::Rect rect = text->gameObject().GetComponent<platform::RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(rect.center().x, 500.0f);
    EXPECT_FLOAT_EQ(rect.center().y, 12.0f);
    StepFrames(60);
    // Sixty equal frames leave about 0.002 of any earlier error in the smoothed time (0.9^60), so
    // the text has settled.
    EXPECT_EQ(text->text(), "30 FPS");

    for (int load = 0; load < 2; ++load) {
        content::LoadGameScene();
        ASSERT_TRUE(RunUntilState("WAIT_TOUCH"));
        EXPECT_EQ(FPSDisplay::Instance.get(), display);
        // Canvases are counted by name because Instance alone would not reveal a copy that stayed
        // behind.
        int displays = 0;
        for (const platform::Canvas* canvas : platform::Canvas::All()) {
            displays += canvas->gameObject().name() == "Canvas_FPS" ? 1 : 0;
        }
        EXPECT_EQ(displays, 1) << "each load's copy removes itself";
        EXPECT_NE(Avatar(), nullptr) << "the new load has its own avatar";
        EXPECT_EQ(Playing(), "idle");
    }
}

}  // namespace
}  // namespace game::test
