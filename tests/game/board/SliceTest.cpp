#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "tests/game/board/GameSceneFixture.h"

namespace game::test {
namespace {

class SliceMotion : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        StartLevel();
        platform::GameObject* object = db().slicesManager.GetASlice();
        slice = object->GetComponent<Slice>();
        // Must be set before SetActive, which puts the slice at this position.
        slice->startPosition = platform::Vector3{0.5f, 0.22f, -4.0f};
        object->SetActive(true);
        slice->ShowPiece(db().meshes[2].Mesh, 2, 0.3f, 0.0f, true);
    }
    float Height() const { return slice->transform().position().y; }
    float Scale() const { return slice->transform().localScale().x; }

    Slice* slice = nullptr;
};

TEST_F(SliceMotion, UnselectSinksAtOnceOrOverThreeTenths) {
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        slice->SelectPiece();
        Advance(0.5);
        slice->UnselectPiece(animated);
        EXPECT_FLOAT_EQ(Scale(), slice->scaledDimension);
        if (animated) {
            EXPECT_FLOAT_EQ(Height(), 0.5f);
            StepFrames(1, 0.15);
            EXPECT_GT(Height(), 0.22f);
            StepFrames(1, 0.16);
        }
        EXPECT_FLOAT_EQ(Height(), 0.22f);
        // No pulse left over from the selection.
        Advance(0.5);
        EXPECT_FLOAT_EQ(Scale(), slice->scaledDimension);
    }
}

TEST_F(SliceMotion, SelectingAgainRestartsFromRestWithoutStackingPulses) {
    slice->SelectPiece();
    Advance(0.45);  // risen and pulsing
    EXPECT_FLOAT_EQ(Height(), 0.5f);
    EXPECT_GT(Scale(), 1.0f);
    slice->SelectPiece();
    EXPECT_FLOAT_EQ(Height(), 0.22f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    // One pulse only: the scale stays within its legs.
    for (int i = 0; i < 60; ++i) {
        StepFrames(1);
        // A single pulse swings between 1.0 and 1.15; the small allowance is for rounding.
        ASSERT_LE(Scale(), 1.15f + 1e-4f);
        ASSERT_GE(Scale(), 1.0f - 1e-4f);
    }
}

TEST_F(SliceMotion, SwitchingOffStopsAnimationsSoTheirEndStepsNeverRun) {
    slice->RiseAndRotateAnimation(0.3f, 0.3f);
    StepFrames(3, 0.1);
    slice->gameObject().SetActive(false);
    slice->startPosition = platform::Vector3{-1.0f, 0.22f, -4.0f};
    slice->gameObject().SetActive(true);
    slice->ShowPiece(db().meshes[1].Mesh, 1, 0.3f, 0.0f, true);
    // The burst would switch the slice off 0.6 s + 3 s after its start; 0.3 s has run, so 4 s goes
    // well past the remaining 3.3 s.
    Advance(4.0);
    // The burst's hide never came: the reused slice stays on, shown, at rest.
    EXPECT_TRUE(slice->gameObject().activeSelf());
    EXPECT_TRUE(slice->modelGO->activeSelf());
    EXPECT_EQ(slice->transform().position(), slice->startPosition);
    EXPECT_EQ(slice->meshFilter->meshName(), "slice_1");
}

TEST_F(SliceMotion, AHopStartedDuringAnotherStillComesDownWhereTheSliceRests) {
    // The first hop rises for 0.2 s and comes down for 0.2 s; the second starts in either leg.
    for (double secondAt : {0.1, 0.3}) {
        SCOPED_TRACE(secondAt);
        slice->AlertAnim(platform::Vector3{}, 0.2f);
        Advance(secondAt);
        ASSERT_GT(Height(), 0.22f + 1e-3f) << "in the air";
        // If this hop took the height in the air as its rest, the slice would end above 0.22.
        slice->AlertAnim(platform::Vector3{}, 0.2f);
        float highest = 0.0f;
        // Twenty frames cover 0.5 s, longer than the 0.4 s hop, and the eighth falls on its top at
        // 0.2 s.
        for (int i = 0; i < 20; ++i) {
            StepFrames(1, 0.025);
            highest = std::max(highest, Height());
        }
        EXPECT_NEAR(highest, 0.3f, 1e-3f) << "the whole hop again";
        EXPECT_FLOAT_EQ(Height(), 0.22f);
        // A later hop starts from rest as well.
        slice->AlertAnim(platform::Vector3{}, 0.2f);
        Advance(0.5);
        EXPECT_FLOAT_EQ(Height(), 0.22f);
    }
}

}  // namespace
}  // namespace game::test
