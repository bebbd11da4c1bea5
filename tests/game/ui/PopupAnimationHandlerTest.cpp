/*
 * Checks the appear and disappear animations of a popup, each made of a fade on the canvas group
 * and a scaling of the body that run side by side with their own lengths. The tests advance time
 * and compare alpha and scale with the linear course, while two counters record the completion
 * events. They also cover one animation cutting another short, the switches for the scaling, and a
 * button or the handler itself being destroyed.
 */
#include "game/ui/PopupAnimationHandler.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using platform::GameObject;

// A popup: a faded group with its body below it and two buttons; linear eases so that half way is
// half done.
class PopupAnimationHandlerTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject& root = GameObject::Create("Popup");
        group = &root.AddComponent<platform::CanvasGroup>();
        body = &GameObject::Create("Body", &root.transform());
        for (int i = 0; i < 2; ++i) {
            buttons[i] = &GameObject::Create("Button", &body->transform()).AddComponent<platform::Button>();
        }
        popup = &root.AddComponent<PopupAnimationHandler>();
        popup->canvasGroup = platform::Ref<platform::CanvasGroup>(*group);
        popup->popupGO = body->ref();
        popup->UI_buttons = {platform::Ref<platform::Button>(*buttons[0]),
                             platform::Ref<platform::Button>(*buttons[1])};
        // The fade lasts twice as long as the scaling, so a test can see the body finished while
        // the group is still half way.
        popup->durationAppear = popup->durationDisappear = 1.0f;
        popup->durationPopIn = popup->durationPopOut = 0.5f;
        popup->easeAppear = popup->easeDisappear = platform::Ease::Linear;
        popup->easePopIn = popup->easePopOut = platform::Ease::Linear;
        // A target other than 1 shows that the body goes to this setting and not merely to its
        // natural scale.
        popup->popUpScale = 1.2f;
        popup->EV_appearCompleted.AddListener([this] { ++appeared; });
        popup->EV_disappearCompleted.AddListener([this] { ++disappeared; });
    }

    float Scale() const { return body->transform().localScale().x; }

    platform::CanvasGroup* group = nullptr;
    GameObject* body = nullptr;
    platform::Button* buttons[2] = {};
    PopupAnimationHandler* popup = nullptr;
    int appeared = 0;
    int disappeared = 0;
};

TEST_F(PopupAnimationHandlerTest, AppearFadesInAndScalesTheBodyInOnRealTimeThenReportsOnce) {
    group->SetAlpha(0.7f);
    // Delays the fade alone. The body starts at once and stands at 1.2 x 0.4 = 0.48 when the fade
    // begins; at 0.7 s the fade is half way and the body is done, and the whole ends at 1.2 s.
    popup->delayAppear = 0.2f;
    // A stopped game clock must not hold a popup back.
    platform::Time::SetTimeScale(0.0f);
    popup->Animation_Appear();
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f) << "starts from invisible, whatever it was";
    EXPECT_FLOAT_EQ(Scale(), 0.0f);

    Advance(0.2);  // the fade's delay; the body has none
    EXPECT_NEAR(group->alpha(), 0.0f, 0.04f);
    EXPECT_NEAR(Scale(), 1.2f * 0.2f / 0.5f, 0.05f);
    Advance(0.5);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.04f);
    EXPECT_FLOAT_EQ(Scale(), 1.2f);
    EXPECT_EQ(appeared, 0);
    Advance(0.55);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(appeared, 1);
    Advance(2.0);
    // Long after the end the count is still one, so completion is not reported again.
    EXPECT_EQ(appeared, 1);
    EXPECT_EQ(disappeared, 0);
}

TEST_F(PopupAnimationHandlerTest, DisappearCuttingAnAppearShortWinsAndOnlyItReports) {
    popup->Animation_Appear();
    Advance(0.3);
    ASSERT_GT(group->alpha(), 0.1f);
    ASSERT_LT(group->alpha(), 0.9f);

    popup->Animation_Disappear();
    // Alpha was near 0.3 when the appear was cut. The disappear does not carry on from there but
    // jumps to full alpha and full scale first, so its length and look do not depend on when it
    // starts.
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "the fade out starts from full";
    EXPECT_FLOAT_EQ(Scale(), 1.2f);
    Advance(0.5);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.04f);
    EXPECT_NEAR(Scale(), 0.0f, 0.05f);
    Advance(0.55);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    Advance(2.0);
    // More than 3 s have passed since an appear that would have ended after 1 s, so a leftover
    // completion would have arrived by now.
    EXPECT_EQ(appeared, 0) << "the cut appear must never report";
    EXPECT_EQ(disappeared, 1);
}

TEST_F(PopupAnimationHandlerTest, TheBodyScalesOnlyWhereItsSwitchIsOn) {
    struct Case {
        const char* name;
        bool appear;
        bool canPopIn;
        bool canPopOut;
        float expectedScale;
    };
    const Case cases[] = {
        {"appear, pop in", true, true, true, 1.2f},
        {"appear, no pop in", true, false, true, 0.9f},
        {"disappear, pop out", false, true, true, 0.0f},
        {"disappear, no pop out", false, true, false, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 0.9 is neither end of the scaling (0 and 1.2), so a body that was left alone can be told
        // from one that was animated. It is set again for each case because they share one popup.
        body->transform().SetLocalScale(platform::Vector3::one() * 0.9f);
        popup->canPopIN = c.canPopIn;
        popup->canPopOut = c.canPopOut;
        c.appear ? popup->Animation_Appear() : popup->Animation_Disappear();
        // Just past the 1 s fade, the longer of the two parts.
        Advance(1.1);
        EXPECT_FLOAT_EQ(Scale(), c.expectedScale);
        EXPECT_FLOAT_EQ(group->alpha(), c.appear ? 1.0f : 0.0f) << "the fade runs either way";
    }
}

TEST_F(PopupAnimationHandlerTest, ButtonsFollowTheInteractStatusAndADestroyedOneIsPassedOver) {
    popup->SetButtonsInteractStatus(false);
    EXPECT_FALSE(buttons[0]->interactable());
    EXPECT_FALSE(buttons[1]->interactable());
    GameObject::Destroy(buttons[0]->gameObject());
    // Lets the destruction take effect, so that the handler's list now holds a reference to a
    // button that is gone.
    StepFrames(1);
    popup->SetButtonsInteractStatus(true);
    EXPECT_TRUE(buttons[1]->interactable());
}

TEST_F(PopupAnimationHandlerTest, AHandlerDestroyedMidFadeLeavesTheFadeToFinishSilently) {
    popup->Animation_Appear();
    Advance(0.3);
    // Destroys the component alone; the popup's object and its canvas group live on, so the fade
    // still has something to work on. Its completion must not call into the handler that is gone.
    GameObject::Destroy(*popup);
    StepFrames(1);
    Advance(1.0);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_EQ(appeared, 0);
}

}  // namespace
}  // namespace game
