/*
 * Checks a frame rate display that smooths the frame time, writes the rounded rate to a text label
 * and keeps one instance alive. The tests build displays with MakeDisplay, step frames of chosen
 * length and read the label or the smoothed time. The last one covers the shared Instance and what
 * becomes of a later copy.
 */
#include "game/ui/FPSDisplay.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using platform::GameObject;

class FPSDisplayTest : public platform::test::EngineFixture {
protected:
    FPSDisplay& MakeDisplay() {
        GameObject& root = GameObject::Create("Canvas_FPS");
        GameObject& label = GameObject::Create("FPSText", &root.transform());
        auto& display = root.AddComponent<FPSDisplay>();
        display.fpsText = platform::Ref<platform::Text>(label.AddComponent<platform::Text>());
        return display;
    }
};

TEST_F(FPSDisplayTest, TheRateIsSmoothedOverFrameTimes) {
    FPSDisplay& display = MakeDisplay();
    // 0.1 of each new frame time: after one 30 fps frame the smoothed time is 1/300 s.
    StepFrames(1, 1.0 / 30.0);
    EXPECT_EQ(display.fpsText->text(), "300 FPS");
    StepFrames(200, 1.0 / 30.0);
    // After 200 more frames the start at zero has faded out: its share is 0.9^200, far below what
    // the rounding shows.
    EXPECT_EQ(display.fpsText->text(), "30 FPS");
    // A hitch moves it only part of the way.
    StepFrames(1, 0.3);
    // 0.0333 + 0.2667 * 0.1 is 0.06 s, and 1 / 0.06 is 16.7, shown rounded as 17.
    EXPECT_NEAR(display.deltaTime, 1.0 / 30.0 + (0.3 - 1.0 / 30.0) * 0.1, 1e-5);
    EXPECT_EQ(display.fpsText->text(), "17 FPS");
}

TEST_F(FPSDisplayTest, NoFrameTimeYetShowsZeroRatherThanInfinity) {
    FPSDisplay& display = MakeDisplay();
    StepFrames(3, 0.0);
    EXPECT_FLOAT_EQ(display.deltaTime, 0.0f);
    EXPECT_EQ(display.fpsText->text(), "0 FPS");
    // Too small to invert in single precision.
    display.deltaTime = 1e-39f;
    // 1 / 1e-39 is beyond the largest float, about 3.4e38, so a check for exactly zero would not
    // be enough; the zero-length frame only shrinks the value further.
    StepFrames(1, 0.0);
    EXPECT_EQ(display.fpsText->text(), "0 FPS");
}

TEST_F(FPSDisplayTest, OneInstanceLivesOnAndALaterOneDestroysItsOwnObject) {
    FPSDisplay& first = MakeDisplay();
    EXPECT_TRUE(first.gameObject().persistent());
    EXPECT_EQ(FPSDisplay::Instance.get(), &first);

    FPSDisplay& second = MakeDisplay();
    // Taken before the frame that destroys the copy, because the plain reference must not be used
    // after it.
    const platform::Ref<GameObject> secondRoot = second.gameObject().ref();
    const platform::Ref<GameObject> secondLabel = second.fpsText->gameObject().ref();
    StepFrames(1);
    EXPECT_TRUE(secondRoot.destroyed());
    EXPECT_TRUE(secondLabel.destroyed()) << "the copy takes its whole hierarchy with it";
    EXPECT_EQ(FPSDisplay::Instance.get(), &first);
    EXPECT_FALSE(first.fpsText->text().empty());

    // Once the instance is gone, the next one takes over.
    GameObject::Destroy(first.gameObject());
    StepFrames(1);
    FPSDisplay& third = MakeDisplay();
    EXPECT_EQ(FPSDisplay::Instance.get(), &third);
    EXPECT_TRUE(third.gameObject().persistent());
}

}  // namespace
}  // namespace game
