/*
 * Checks that pressing a button shifts its label and icon down and that releasing it puts them
 * back. MakeButton builds the hierarchy, with the effect on the button's own object, and runs a
 * frame; the tests then invoke the button's pointer events and read the children's local
 * positions. The last test builds its own objects, with the effect apart from the button, to check
 * that its listeners go when it is destroyed.
 */
#include "game/ui/ButtonPressEffect.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using platform::GameObject;
using platform::Vector3;

class ButtonPressEffectTest : public platform::test::EngineFixture {
protected:
    // A button object with, below it, an icon and a label at their rest places.
    platform::Button& MakeButton(bool withLabel, bool withImage) {
        GameObject& object = GameObject::Create("Button");
        auto& button = object.AddComponent<platform::Button>();
        if (withImage) {
            icon = &GameObject::Create("Icon", &object.transform());
            icon->transform().SetLocalPosition(kIconRest);
            icon->AddComponent<platform::Image>();
        }
        if (withLabel) {
            label = &GameObject::Create("Label", &object.transform());
            label->transform().SetLocalPosition(kLabelRest);
            label->AddComponent<platform::Text>("Play");
        }
        // The effect is given no label or image here, so it has to find them below the button
        // itself; both children are in place before it is added.
        effect = &object.AddComponent<ButtonPressEffect>();
        effect->yOffset = 6.0f;
        StepFrames(1);  // it takes its own button before its first frame
        return button;
    }

    // Both x and y are non-zero, so a release that went to the origin instead of the rest place
    // would show.
    static constexpr Vector3 kLabelRest{3.0f, 10.0f, 0.0f};
    static constexpr Vector3 kIconRest{-20.0f, 4.0f, 0.0f};
    GameObject* label = nullptr;
    GameObject* icon = nullptr;
    ButtonPressEffect* effect = nullptr;
};

TEST_F(ButtonPressEffectTest, PressPushesLabelAndImageDownAndReleaseRestoresThem) {
    platform::Button& button = MakeButton(true, true);
    button.onPointerDown.Invoke();
    // yOffset is 6 and is taken from y alone: the label goes from 10 to 4, the icon from 4 to -2.
    EXPECT_EQ(label->transform().localPosition(), (Vector3{3.0f, 4.0f, 0.0f}));
    EXPECT_EQ(icon->transform().localPosition(), (Vector3{-20.0f, -2.0f, 0.0f}));
    // A second down without an up (a second finger) must not push further.
    button.onPointerDown.Invoke();
    EXPECT_EQ(label->transform().localPosition(), (Vector3{3.0f, 4.0f, 0.0f}));
    // One up is enough after two downs: the way back is a single 6, from 4 to 10.
    button.onPointerUp.Invoke();
    EXPECT_EQ(label->transform().localPosition(), kLabelRest);
    EXPECT_EQ(icon->transform().localPosition(), kIconRest);

    // A whole tap ends at rest, and the click still happens.
    int clicks = 0;
    button.onClick.AddListener([&clicks] { ++clicks; });
    button.Tap();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(label->transform().localPosition(), kLabelRest);
}

TEST_F(ButtonPressEffectTest, AButtonWithoutLabelOrImageIsLeftAlone) {
    platform::Button& button = MakeButton(false, false);
    const Vector3 rest = button.transform().localPosition();
    button.onPointerDown.Invoke();
    button.onPointerUp.Invoke();
    EXPECT_EQ(button.transform().localPosition(), rest);
    EXPECT_FALSE(effect->buttonText);
    EXPECT_FALSE(effect->image);
}

TEST_F(ButtonPressEffectTest, AButtonWithOnlyAnImageStillPushesTheImage) {
    platform::Button& button = MakeButton(false, true);
    button.onPointerDown.Invoke();
    EXPECT_EQ(icon->transform().localPosition(), (Vector3{-20.0f, -2.0f, 0.0f}));
    button.onPointerUp.Invoke();
    EXPECT_EQ(icon->transform().localPosition(), kIconRest);
}

TEST_F(ButtonPressEffectTest, AnEffectOnAnotherObjectStopsHearingTheButtonOnceDestroyed) {
    GameObject& object = GameObject::Create("Button");
    auto& button = object.AddComponent<platform::Button>();
    label = &GameObject::Create("Label", &object.transform());
    label->transform().SetLocalPosition(kLabelRest);
    label->AddComponent<platform::Text>("Play");
    GameObject& holder = GameObject::Create("Effect");
    auto& other = holder.AddComponent<ButtonPressEffect>();
    other.button = platform::Ref<platform::Button>(button);
    StepFrames(1);
    // The effect listens to the button it was given, though it sits on another object, and it has
    // subscribed just once.
    EXPECT_EQ(button.onPointerDown.ListenerCount(), 1u);
    GameObject::Destroy(holder);
    StepFrames(1);
    // The button outlives the effect here, so the listeners have to go with the effect; one left
    // behind would be called for a destroyed component at the next press.
    EXPECT_EQ(button.onPointerDown.ListenerCount(), 0u);
    EXPECT_EQ(button.onPointerUp.ListenerCount(), 0u);
    button.onPointerDown.Invoke();
    EXPECT_EQ(label->transform().localPosition(), kLabelRest);
}

}  // namespace
}  // namespace game
