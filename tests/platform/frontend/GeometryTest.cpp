#include <gtest/gtest.h>

#include <cmath>

#include "platform/frontend/Geometry.h"

namespace {

using platform::PlaneToScreen;
using platform::ScreenPoint;
using platform::TriangleBatch;

constexpr float kPi = 3.14159265358979f;

// Sums half the cross product of each vertex triple. The absolute value makes winding irrelevant,
// and overlapping triangles count twice, so an overlap shows up as too much area.
float Area(const TriangleBatch& batch) {
    float area = 0.0f;
    const auto& v = batch.vertices();
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        const auto a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

TEST(PlaneToScreen, MapsThroughThreeProjectedPoints) {
    // A plane seen at twice the size, turned a quarter and mirrored on y, as a top-down camera does.
    const auto map = PlaneToScreen::FromPoints({100, 200}, {100, 198}, {98, 200});
    // The three points are the images of the origin, (1,0) and (0,1). A step in x moves the screen
    // point by (0,-2) and a step in y by (-2,0), so (3,5) lands on (90,194).
    const ScreenPoint p = map.Apply(3.0f, 5.0f);
    EXPECT_FLOAT_EQ(p.x, 100.0f - 10.0f);
    EXPECT_FLOAT_EQ(p.y, 200.0f - 6.0f);
    // The determinant here is -4; the scale stays positive for a mirrored map.
    EXPECT_FLOAT_EQ(map.AreaScale(), 4.0f);
    // Points on one line flatten the plane, leaving no area.
    EXPECT_FLOAT_EQ(PlaneToScreen::FromPoints({0, 0}, {1, 0}, {2, 0}).AreaScale(), 0.0f);
}

TEST(TriangleBatch, RingSectorsCoverTheirAnnulusPart) {
    struct Case {
        float inner, outer, start, end, expectedArea;
    };
    const float turn = TriangleBatch::kTurn;
    const Case cases[] = {
        {0.0f, 10.0f, 0.0f, turn, kPi * 100.0f},                // disc
        {5.0f, 10.0f, 0.0f, turn, kPi * 75.0f},                 // full ring
        {5.0f, 10.0f, 0.0f, turn * 3.0f, kPi * 75.0f},          // more than a turn: one ring
        {0.0f, 10.0f, 0.0f, turn / 6.0f, kPi * 100.0f / 6.0f},  // one of six wedges
        {4.0f, 10.0f, turn / 6.0f, 0.0f, kPi * 84.0f / 6.0f},   // reversed angles
        {12.0f, 10.0f, 0.0f, turn, kPi * 0.0f},                 // inner beyond outer: nothing
        {0.0f, 0.0f, 0.0f, turn, 0.0f},                         // no radius
        {0.0f, 10.0f, 1.0f, 1.0f, 0.0f},                        // no span
    };
    for (const auto& c : cases) {
        TriangleBatch batch;
        batch.AddRingSector(PlaneToScreen::Translation(50, 50), c.inner, c.outer, c.start, c.end, {});
        // Straight edges cut inside the arcs, so 1% is allowed; the fixed part serves the rows
        // that expect zero.
        EXPECT_NEAR(Area(batch), c.expectedArea, c.expectedArea * 0.01f + 1e-3f)
            << c.inner << " " << c.outer << " " << c.start << " " << c.end;
        for (const auto& v : batch.vertices()) {
            const float r = std::hypot(v.position.x - 50.0f, v.position.y - 50.0f);
            EXPECT_LE(r, c.outer + 1e-3f);
        }
    }
}

TEST(TriangleBatch, WedgeLiesBetweenItsAnglesAndBarsHaveTheirThickness) {
    TriangleBatch wedge;
    // The wedge ends at 60 degrees, well away from where atan2 jumps from pi to -pi, so its angles
    // compare directly.
    wedge.AddRingSector(PlaneToScreen::Translation(0, 0), 2.0f, 10.0f, 0.0f, kPi / 3.0f, {});
    for (const auto& v : wedge.vertices()) {
        const float a = std::atan2(v.position.y, v.position.x);
        EXPECT_GE(a, -1e-4f);
        EXPECT_LE(a, kPi / 3.0f + 1e-4f);
    }
    TriangleBatch bar;
    bar.AddBar(PlaneToScreen::Translation(0, 0), 0, 0, 30, 40, 4.0f, {});
    // From (0,0) to (30,40) is a length of 50, times a thickness of 4.
    EXPECT_NEAR(Area(bar), 50.0f * 4.0f, 1e-2f);
    TriangleBatch none;
    // A bar without length has no direction to be thick across, and adds nothing.
    none.AddBar(PlaneToScreen::Translation(0, 0), 5, 5, 5, 5, 4.0f, {});
    EXPECT_TRUE(none.empty());
}

TEST(TriangleBatch, RoundedRectsLoseTheirCornersAndGradientsShadeFromTopToBottom) {
    // Area of a w x h rectangle less its four corners' (r^2 - a quarter disc).
    struct Case {
        float width, height, radius, heldRadius;
    };
    for (const Case c : {Case{200, 100, 20, 20}, Case{200, 40, 30, 20}, Case{50, 50, 0, 0}}) {
        SCOPED_TRACE(c.radius);
        TriangleBatch batch;
        batch.AddRoundedRect(10, 20, c.width, c.height, c.radius, {});
        const float r = c.heldRadius;
        EXPECT_NEAR(Area(batch), c.width * c.height - (4.0f - kPi) * r * r, 0.01f * c.width * c.height);
        for (const auto& v : batch.vertices()) {
            EXPECT_GE(v.position.x, 10.0f - 1e-3f);
            EXPECT_LE(v.position.x, 10.0f + c.width + 1e-3f);
            EXPECT_GE(v.position.y, 20.0f - 1e-3f);
            EXPECT_LE(v.position.y, 20.0f + c.height + 1e-3f);
        }
    }

    TriangleBatch gradient;
    gradient.AddVerticalGradient(0, 0, 10, 100, {0, 0, 0, 255}, {200, 100, 50, 255}, 16.0f);
    const auto& v = gradient.vertices();
    ASSERT_EQ(v.size(), 7u * 6u);  // ceil(100 / 16) bands of two triangles
    EXPECT_FLOAT_EQ(Area(gradient), 1000.0f);
    EXPECT_EQ(v.front().color, (platform::DrawColor{0, 0, 0, 255}));
    EXPECT_EQ(v.back().color, (platform::DrawColor{200, 100, 50, 255}));
    EXPECT_FLOAT_EQ(v.back().position.y, 100.0f);
}

}  // namespace
