/*
 * Checks the static swing calculation, which turns a container position and the hammer's rest
 * position into a yaw, a start point and an end point.
 */
#include <gtest/gtest.h>

#include "game/perks/SO_HammerManager.h"

namespace game {
namespace {

TEST(HammerSwing, TheHammerComesFromTheSideAwayFromTheContainersHalf) {
    const platform::Vector3 rest{-4.0f, 1.5f, 0.4f};
    struct Case {
        float x;
        float yaw, startX, endX;
    };
    // Zero counts with the negative half: x 0 starts at -4 and ends one unit right, at 1, while x
    // 2 starts at 4 and ends one unit left, also at 1.
    for (const Case& c : {Case{2.0f, 60.0f, 4.0f, 1.0f}, Case{0.0f, -60.0f, -4.0f, 1.0f},
                          Case{-2.0f, -60.0f, -4.0f, -1.0f}}) {
        SCOPED_TRACE(c.x);
        const auto swing = SO_HammerManager::SwingAt(platform::Vector3{c.x, 0.0f, 1.2f}, rest);
        EXPECT_FLOAT_EQ(swing.yaw, c.yaw);
        EXPECT_FLOAT_EQ(swing.start.x, c.startX);
        EXPECT_FLOAT_EQ(swing.start.y, rest.y);
        EXPECT_FLOAT_EQ(swing.start.z, rest.z);
        EXPECT_FLOAT_EQ(swing.end.x, c.endX);
        EXPECT_FLOAT_EQ(swing.end.y, rest.y) << "the hammer's height";
        EXPECT_FLOAT_EQ(swing.end.z, 1.2f - 0.5f);
    }
}

}  // namespace
}  // namespace game
