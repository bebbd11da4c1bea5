/*
 * Checks how a camera brain picks the live virtual camera by priority and carries the real camera
 * from one view's pose to the next. The fixture builds a main camera with a 1 s linear blend and
 * two views that look straight down. Tests change priorities or activity, step frames of 0.1 s and
 * compare position and orthographic size, which under a linear ease are plain fractions of the
 * way.
 */
#include <gtest/gtest.h>

#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/VirtualCamera.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

constexpr double kStep = 0.1;

class CameraBlendTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject& cam = GameObject::Create("Main Camera");
        cam.AddComponent<Tag>(Camera::kMainCameraTag);
        camera_ = &cam.AddComponent<Camera>();
        brain_ = &cam.AddComponent<CameraBrain>(1.0f);
        brain_->SetBlendEase(Ease::Linear);
        // Game outranks Hammer, 1 against 0, so it is the live view until a test changes that.
        game_ = &View("Game", {0.0f, 10.0f, 0.0f}, 1, 5.0f);
        hammer_ = &View("Hammer", {4.0f, 8.0f, -2.0f}, 0, 3.0f);
    }

    VirtualCamera& View(const char* name, Vector3 position, int priority, float size) {
        GameObject& o = GameObject::Create(name);
        o.transform().SetPosition(position);
        o.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
        return o.AddComponent<VirtualCamera>(priority, size);
    }

    void ExpectAt(Vector3 position, float size) {
        const Vector3 p = camera_->transform().position();
        EXPECT_NEAR(p.x, position.x, 1e-3f);
        EXPECT_NEAR(p.y, position.y, 1e-3f);
        EXPECT_NEAR(p.z, position.z, 1e-3f);
        EXPECT_NEAR(camera_->orthographicSize(), size, 1e-3f);
    }

    Camera* camera_ = nullptr;
    CameraBrain* brain_ = nullptr;
    VirtualCamera* game_ = nullptr;
    VirtualCamera* hammer_ = nullptr;
};

TEST_F(CameraBlendTest, FirstLiveViewIsTakenAtOnceAndLooksDown) {
    StepFrames(1, kStep);
    EXPECT_EQ(brain_->activeVirtualCamera(), game_);
    EXPECT_FALSE(brain_->isBlending());
    ExpectAt({0.0f, 10.0f, 0.0f}, 5.0f);
    const Ray ray = camera_->ScreenPointToRay(Vector3{270.0f, 480.0f, 0.0f});
    EXPECT_NEAR(ray.direction.y, -1.0f, 1e-5f);
}

TEST_F(CameraBlendTest, PriorityChangeBlendsThereAndBackOverTheBlendTime) {
    StepFrames(1, kStep);
    hammer_->SetPriority(2);
    StepFrames(5, kStep);  // half of the 1 s blend
    EXPECT_TRUE(brain_->isBlending());
    EXPECT_EQ(brain_->activeVirtualCamera(), hammer_);
    // Midway between (0, 10, 0) at size 5 and (4, 8, -2) at size 3.
    ExpectAt({2.0f, 9.0f, -1.0f}, 4.0f);
    StepFrames(5, kStep);
    EXPECT_FALSE(brain_->isBlending());
    ExpectAt({4.0f, 8.0f, -2.0f}, 3.0f);

    hammer_->SetPriority(0);
    StepFrames(10, kStep);
    EXPECT_EQ(brain_->activeVirtualCamera(), game_);
    ExpectAt({0.0f, 10.0f, 0.0f}, 5.0f);
}

TEST_F(CameraBlendTest, ChangeDuringABlendStartsFromThePoseReached) {
    StepFrames(1, kStep);
    hammer_->SetPriority(2);
    StepFrames(5, kStep);  // halfway: (2, 9, -1), size 4
    hammer_->SetPriority(0);
    StepFrames(5, kStep);  // halfway back from there
    // The way back starts at (2, 9, -1), size 4, and again takes the full 1 s, so five frames
    // cover half of what is left to (0, 10, 0), size 5. A blend that started from Hammer's own
    // pose would give (2, 9, -1) here.
    ExpectAt({1.0f, 9.5f, -0.5f}, 4.5f);
    StepFrames(5, kStep);
    ExpectAt({0.0f, 10.0f, 0.0f}, 5.0f);
}

TEST_F(CameraBlendTest, InactiveViewsDoNotCountAndTiesGoToTheLatestEnabled) {
    hammer_->SetPriority(5);
    hammer_->gameObject().SetActive(false);
    StepFrames(1, kStep);
    EXPECT_EQ(brain_->activeVirtualCamera(), game_);

    VirtualCamera& twin = View("Twin", {1.0f, 10.0f, 0.0f}, 1, 5.0f);
    // Twin ties with Game at priority 1 and wins as the later one. Live() is already right without
    // a frame being stepped.
    EXPECT_EQ(VirtualCamera::Live(), &twin);
    hammer_->gameObject().SetActive(true);
    // Hammer kept its priority of 5 while inactive, and it counts again as soon as the object is
    // active.
    EXPECT_EQ(VirtualCamera::Live(), hammer_);
}

}  // namespace
}  // namespace platform
