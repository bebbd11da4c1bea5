#include "game/ui/PopupAppearance.h"

#include <gtest/gtest.h>

#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "tests/support/EngineFixture.h"

namespace game::test {
namespace {

using platform::GameObject;
using platform::Vector3;

// A popup as the game scene has it: a parent the game switches on, with its label below, under
// the top-down camera.
class PopupAppearanceTest : public platform::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject& camera = GameObject::Create("Main Camera");
        camera.AddComponent<platform::Tag>(platform::Camera::kMainCameraTag);
        camera.transform().SetPosition(Vector3{0.0f, 10.0f, 0.0f});
        camera.transform().SetLocalEulerAngles(Vector3{90.0f, 0.0f, 0.0f});
        camera.AddComponent<platform::Camera>().SetOrthographicSize(5.0f);

        GameObject& container = GameObject::Create("Container");
        container.transform().SetPosition(Vector3{1.3f, 0.0f, 0.4f});
        popup_ = &GameObject::Create("PointSingle", &container.transform());
        popup_->transform().SetLocalPosition(kRest);
        label_ = &GameObject::Create("Label", &popup_->transform()).AddComponent<platform::TextMesh>("+3");
        label_->SetColor(platform::Color{1.0f, 0.9f, 0.2f, 0.8f});
        popup_->AddComponent<PopupAppearance>();
        popup_->SetActive(false);
    }

    // Screen pixels above the popup's rest.
    float Risen() const {
        const platform::Camera* camera = platform::Camera::main();
        const Vector3 rest = popup_->transform().parent()->TransformPoint(kRest);
        return camera->WorldToScreenPoint(popup_->transform().position()).y -
               camera->WorldToScreenPoint(rest).y;
    }

    static constexpr Vector3 kRest{0.0f, 1.0f, 0.5f};
    GameObject* popup_ = nullptr;
    platform::TextMesh* label_ = nullptr;
};

TEST_F(PopupAppearanceTest, EachShowingRisesFortyPixelsAndFadesOutInPointEightSeconds) {
    popup_->SetActive(true);
    StepFrames(1);
    EXPECT_NEAR(label_->color().a, 0.8f, 0.05f);  // readable at first, in its own colour
    EXPECT_FLOAT_EQ(label_->color().g, 0.9f);

    Advance(0.4);
    EXPECT_GT(Risen(), 20.0f);  // OutQuad: more than half way up at half time
    EXPECT_LT(Risen(), 40.0f);
    EXPECT_GT(label_->color().a, 0.0f);
    EXPECT_LT(label_->color().a, 0.8f);

    Advance(0.5);
    EXPECT_NEAR(Risen(), 40.0f, 0.01f);
    EXPECT_FLOAT_EQ(label_->color().a, 0.0f) << "a popup must end invisible";
    Advance(2.0);
    EXPECT_NEAR(Risen(), 40.0f, 0.01f);
    EXPECT_FLOAT_EQ(label_->color().a, 0.0f);
}

TEST_F(PopupAppearanceTest, ShownAgainItStartsOverFromItsRestEvenHalfWay) {
    struct Case {
        const char* name;
        double firstShowing;  // seconds before the popup is switched off and on again
    };
    const Case cases[] = {{"half way", 0.3}, {"after its end", 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popup_->SetActive(true);
        Advance(c.firstShowing);
        popup_->SetActive(false);
        EXPECT_NEAR(Risen(), 0.0f, 0.01f);
        popup_->SetActive(true);
        StepFrames(1);
        EXPECT_LT(Risen(), 5.0f);
        EXPECT_NEAR(label_->color().a, 0.8f, 0.05f);
        // The rise is from the rest, not from where the last one stopped.
        Advance(1.0);
        EXPECT_NEAR(Risen(), 40.0f, 0.01f);
        EXPECT_FLOAT_EQ(label_->color().a, 0.0f);
        popup_->SetActive(false);
    }
}

}  // namespace
}  // namespace game::test
