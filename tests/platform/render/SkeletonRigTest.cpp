#include <gtest/gtest.h>

#include "platform/render/SkeletonRig.h"

namespace {

using platform::PartPose;

PartPose At(float x, float alpha = 1.0f) {
    PartPose p;
    p.offset = {x, 0.0f};
    p.alpha = alpha;
    return p;
}

TEST(SkeletonRig, APoseEasesBetweenKeysAndHoldsTheEndKeysOutsideThem) {
    platform::SkeletonRig rig;
    rig.AddPart({"arm", "arm", {0.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.5f}, At(9.0f)});
    rig.AddKeys("swing", "arm", {{0.5f, At(0.0f)}, {1.5f, At(1.0f, 0.0f)}, {2.5f, At(3.0f)}});
    struct Case {
        float time;
        float x;
    };
    // Eased in and out: a quarter of the way between two keys is 1 - cos(pi / 4) over 2 along.
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.75f, 0.1464466f}, {1.0f, 0.5f},
                          {1.5f, 1.0f}, {2.0f, 2.0f}, {2.5f, 3.0f},        {9.0f, 3.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(rig.Pose(0, "swing", c.time).offset.x, c.x, 1e-5f) << "at " << c.time;
    }
    EXPECT_NEAR(rig.Pose(0, "swing", 1.0f).alpha, 0.5f, 1e-5f) << "every channel eases";
}

TEST(SkeletonRig, APartThatAnAnimationDoesNotMoveStaysAtRest) {
    platform::SkeletonRig rig;
    rig.AddPart({"body", "body", {0.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.5f}, At(2.0f)});
    rig.AddPart({"eyes", "eyes", {0.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.5f}, At(5.0f, 0.0f)});
    rig.AddKeys("blink", "eyes", {{0.0f, At(1.0f)}});
    rig.AddKeys("blink", "tail", {{0.0f, At(7.0f)}});  // no such part: nothing keyed
    EXPECT_FLOAT_EQ(rig.Pose(0, "blink", 0.5f).offset.x, 2.0f);
    EXPECT_FLOAT_EQ(rig.Pose(1, "blink", 0.5f).offset.x, 1.0f);
    EXPECT_FLOAT_EQ(rig.Pose(1, "", 0.5f).alpha, 0.0f) << "nothing plays: the rest pose";
    EXPECT_FLOAT_EQ(rig.Pose(1, "unknown", 0.5f).offset.x, 5.0f);
    EXPECT_TRUE(rig.HasAnimation("blink"));
    EXPECT_FALSE(rig.HasAnimation("unknown"));
    EXPECT_EQ(rig.Animations(), std::vector<std::string>{"blink"});
}

}  // namespace
