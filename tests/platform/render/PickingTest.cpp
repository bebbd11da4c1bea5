/*
 * Checks the way from a point on the screen to the object under it: the camera turns the point
 * into a ray, and the raycast reports the nearest collider that counts. The fixture puts the
 * camera at height 10, looking straight down, so world X and Z run across the screen and height
 * decides which of two overlapping colliders is nearer. Tests lay out colliders and tap through
 * Pick, some of them turning a world position into a screen point first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Collider.h"
#include "platform/render/Physics.h"
#include "platform/render/Screen.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class PickingTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject& cam = GameObject::Create("Main Camera");
        cam.AddComponent<Tag>(Camera::kMainCameraTag);
        cam.transform().SetPosition({0.0f, 10.0f, 0.0f});
        cam.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        camera_ = &cam.AddComponent<Camera>();
        camera_->SetOrthographicSize(5.0f);
    }

    GameObject& Disc(const std::string& name, Vector3 position, float radius) {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition(position);
        o.AddComponent<CircleCollider>(radius);
        return o;
    }

    // The name of what a tap at the screen point picks, "" for nothing.
    std::string Pick(Vector2 screenPoint) {
        RaycastHit hit;
        // The camera is looked up through Camera::main(), which gives null without an active
        // tagged camera, so Pick may only be called while the fixture's camera is active.
        if (!Physics::Raycast(Camera::main()->ScreenPointToRay(screenPoint), hit)) {
            return "";
        }
        // Read only after a raycast that returned true, since a miss has no object to name.
        return hit.gameObject()->name();
    }

    Camera* camera_ = nullptr;
};

TEST_F(PickingTest, MainCameraIsTheActiveTaggedOne) {
    GameObject& other = GameObject::Create("Other");
    other.AddComponent<Camera>();
    // The other object has a camera but no tag, so it is not chosen here, nor as a substitute once
    // the tagged one is inactive.
    EXPECT_EQ(Camera::main(), camera_);
    camera_->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(PickingTest, ScreenAndWorldMapOntoEachOtherTopDown) {
    // Size 5 on a 540 x 960 screen: 10 world units high, 5.625 wide; screen up is world +Z.
    struct Case {
        Vector3 world;
        Vector2 screen;
    };
    // One world unit is 960 / 10 = 96 pixels. In the last case x = -1.40625 lies 135 pixels left
    // of the centre at 270, which gives 135, and z = 2.5 lies 240 above 480, which gives 720.
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, 0.0f}, {270.0f, 480.0f}},      {{0.0f, 0.0f, 5.0f}, {270.0f, 960.0f}},
        {{0.0f, 0.0f, -5.0f}, {270.0f, 0.0f}},       {{2.8125f, 0.0f, 0.0f}, {540.0f, 480.0f}},
        {{-1.40625f, 3.0f, 2.5f}, {135.0f, 720.0f}},  // height does not move the point
    };
    for (const Case& c : cases) {
        const Vector3 s = camera_->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3f) << c.world.x << "," << c.world.z;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3f) << c.world.x << "," << c.world.z;
        // The z of a screen point is the distance in front of the camera: 7 for the point at
        // height 3.
        EXPECT_NEAR(s.z, 10.0f - c.world.y, 1e-4f);

        const Ray ray = camera_->ScreenPointToRay({c.screen.x, c.screen.y, 0.0f});
        EXPECT_NEAR(ray.direction.y, -1.0f, 1e-5f);
        EXPECT_NEAR(ray.origin.x, c.world.x, 1e-4f);
        EXPECT_NEAR(ray.origin.z, c.world.z, 1e-4f);
    }
}

TEST_F(PickingTest, RaycastPicksTheNearestActiveCollider) {
    Disc("Left", {-2.0f, 0.0f, 0.0f}, 1.0f);
    Disc("Right", {2.0f, 0.0f, 0.0f}, 1.0f);
    // A piece slot lifted above the right container, overlapping its left edge.
    GameObject& slot = GameObject::Create("Slot");
    // The box spans x from 0.5 to 1.5 and its top is at 0.5 + 0.1 = 0.6, while the right disc
    // starts at x = 1 and lies at height 0.
    slot.transform().SetPosition({1.0f, 0.5f, 0.0f});
    slot.AddComponent<BoxCollider>(Vector3{1.0f, 0.2f, 1.0f});
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({0.0f, 0.0f, 3.0f});
    ball.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    ball.AddComponent<SphereCollider>(0.5f);

    // The height used here does not matter: the camera looks straight down, so the ray runs
    // through every height at the same x and z.
    auto at = [&](float x, float z) {
        const Vector3 s = camera_->WorldToScreenPoint({x, 0.0f, z});
        return Pick({s.x, s.y});
    };
    EXPECT_EQ(at(-2.0f, 0.0f), "Left");
    EXPECT_EQ(at(-2.9f, 0.0f), "Left");
    // About 0.71 from the disc's centre and clear of the slot, which ends at x = 1.5.
    EXPECT_EQ(at(2.5f, 0.5f), "Right");
    EXPECT_EQ(at(1.2f, 0.0f), "Slot");  // above the container: nearer to the camera
    EXPECT_EQ(at(0.0f, 3.9f), "Ball");  // radius 0.5 scaled by 2
    // The gap between the left disc, which ends at x = -1, and the slot, which starts at 0.5.
    EXPECT_EQ(at(0.0f, 0.0f), "");
    EXPECT_EQ(at(-2.0f, 1.1f), "");

    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast(camera_->ScreenPointToRay(camera_->WorldToScreenPoint({1.2f, 0.0f, 0.0f})), hit));
    EXPECT_NEAR(hit.point.y, 0.6f, 1e-4f);  // the top of the box
    // From the camera at 10 down to the box's top at 0.6.
    EXPECT_NEAR(hit.distance, 9.4f, 1e-4f);
}

TEST_F(PickingTest, InactiveDisabledAndFlattenedCollidersAreSkipped) {
    Disc("Below", {0.0f, 0.0f, 0.0f}, 1.0f);
    GameObject& parent = GameObject::Create("Parent");
    GameObject& above = Disc("Above", {0.0f, 1.0f, 0.0f}, 1.0f);
    above.transform().SetParent(&parent.transform());
    const Vector2 centre{270.0f, 480.0f};
    ASSERT_EQ(Pick(centre), "Above");

    // Only the parent is switched off; the child's collider must drop out with it and come back
    // with it.
    parent.SetActive(false);
    EXPECT_EQ(Pick(centre), "Below");
    parent.SetActive(true);

    above.GetComponent<CircleCollider>()->SetEnabled(false);
    EXPECT_EQ(Pick(centre), "Below");
    above.GetComponent<CircleCollider>()->SetEnabled(true);

    // A slice scaled to nothing (hidden) must not swallow taps.
    above.transform().SetLocalScale({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Pick(centre), "Below");
    above.transform().SetLocalScale({1.0f, 1.0f, 1.0f});

    GameObject::Destroy(above);
    // The check waits for a frame, so it does not depend on the destruction taking effect within
    // the call.
    StepFrames(1);
    EXPECT_EQ(Pick(centre), "Below");
}

TEST_F(PickingTest, EqualDistancesGoToTheColliderMadeFirst) {
    Disc("First", {0.0f, 0.0f, 0.0f}, 1.0f);
    Disc("Second", {0.0f, 0.0f, 0.0f}, 1.0f);
    // Both discs are hit at the same distance, so creation order has to settle it for the result
    // to be repeatable.
    EXPECT_EQ(Pick({270.0f, 480.0f}), "First");
}

TEST_F(PickingTest, RotatedBoxIsHitInItsOwnAxes) {
    GameObject& bar = GameObject::Create("Bar");
    bar.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});  // long axis now along world Z
    bar.AddComponent<BoxCollider>(Vector3{4.0f, 0.2f, 0.4f});
    auto at = [&](float x, float z) {
        const Vector3 s = camera_->WorldToScreenPoint({x, 0.0f, z});
        return Pick({s.x, s.y});
    };
    // Turned, the bar reaches 2 along Z but only 0.2 along X. A test that ignored the rotation
    // would get both of these checks the other way round.
    EXPECT_EQ(at(0.0f, 1.8f), "Bar");
    EXPECT_EQ(at(1.8f, 0.0f), "");
}

}  // namespace
}  // namespace platform
