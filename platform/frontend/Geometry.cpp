#include "platform/frontend/Geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Arcs are cut into chords that stray at most this far (screen pixels) from the true arc: then a
// ring looks round at any size, and a small dot is not drawn with as many triangles as a large
// ring. The bounds keep a tiny dot a dot and a huge ring's triangles bounded.
constexpr float kArcTolerance = 0.07f;
constexpr int kMinSegmentsPerTurn = 8;
constexpr int kMaxSegmentsPerTurn = 96;
// Radial thickness of one band of a ring sector, in screen pixels, and the most bands a sector
// is cut into.
constexpr float kBandPixels = 24.0f;
constexpr int kMaxBands = 8;

int SegmentsPerTurn(const PlaneToScreen& map, float radius) {
    const float reach = radius * std::max(std::hypot(map.ax, map.ay), std::hypot(map.bx, map.by));
    if (!(reach > kArcTolerance)) {
        return kMinSegmentsPerTurn;
    }
    // A chord of angle t strays r (1 - cos(t / 2)) from its arc.
    const float step = 2.0f * std::acos(1.0f - kArcTolerance / reach);
    const float perTurn = std::ceil(TriangleBatch::kTurn / step);
    return static_cast<int>(std::clamp(perTurn, static_cast<float>(kMinSegmentsPerTurn),
                                       static_cast<float>(kMaxSegmentsPerTurn)));
}

}  // namespace

float PlaneToScreen::AreaScale() const {
    return std::fabs(ax * by - ay * bx);
}

void TriangleBatch::AddTriangle(ScreenPoint a, ScreenPoint b, ScreenPoint c, DrawColor color) {
    vertices_.push_back({a, color});
    vertices_.push_back({b, color});
    vertices_.push_back({c, color});
}

void TriangleBatch::AddRect(float x, float y, float width, float height, DrawColor color) {
    const ScreenPoint p0{x, y};
    const ScreenPoint p1{x + width, y};
    const ScreenPoint p2{x + width, y + height};
    const ScreenPoint p3{x, y + height};
    AddTriangle(p0, p1, p2, color);
    AddTriangle(p0, p2, p3, color);
}

void TriangleBatch::AddRoundedRect(float x, float y, float width, float height, float radius,
                                   DrawColor color) {
    if (!(width > 0.0f) || !(height > 0.0f)) {
        return;
    }
    const float r = std::clamp(radius, 0.0f, 0.5f * std::min(width, height));
    if (r < 0.5f) {
        AddRect(x, y, width, height, color);
        return;
    }
    // Three upright strips and four quarter discs: triangles whose boxes are close to their area,
    // which the software rasteriser needs (a fan from the centre would test the panel many times).
    AddRect(x + r, y, width - 2.0f * r, height, color);
    AddRect(x, y + r, r, height - 2.0f * r, color);
    AddRect(x + width - r, y + r, r, height - 2.0f * r, color);
    constexpr float kQuarter = kTurn / 4.0f;
    AddRingSector(PlaneToScreen::Translation(x + r, y + r), 0.0f, r, 2.0f * kQuarter, 3.0f * kQuarter, color);
    AddRingSector(PlaneToScreen::Translation(x + width - r, y + r), 0.0f, r, 3.0f * kQuarter, kTurn, color);
    AddRingSector(PlaneToScreen::Translation(x + width - r, y + height - r), 0.0f, r, 0.0f, kQuarter, color);
    AddRingSector(PlaneToScreen::Translation(x + r, y + height - r), 0.0f, r, kQuarter, 2.0f * kQuarter,
                  color);
}

void TriangleBatch::AddVerticalGradient(float x, float y, float width, float height, DrawColor top,
                                        DrawColor bottom, float bandHeight) {
    if (!(width > 0.0f) || !(height > 0.0f)) {
        return;
    }
    // Bands of one colour are rectangle fills for the window, where shaded triangles over the whole
    // screen would be interpolated pixel by pixel; a gentle gradient shows no steps between them.
    const int bands = std::max(1, static_cast<int>(std::ceil(height / std::max(1.0f, bandHeight))));
    auto mix = [](uint8_t a, uint8_t b, float t) {
        return static_cast<uint8_t>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t));
    };
    for (int i = 0; i < bands; ++i) {
        const float t = bands == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(bands - 1);
        const DrawColor c{mix(top.r, bottom.r, t), mix(top.g, bottom.g, t), mix(top.b, bottom.b, t),
                          mix(top.a, bottom.a, t)};
        const float y0 = y + height * static_cast<float>(i) / static_cast<float>(bands);
        const float y1 =
            i + 1 == bands ? y + height : y + height * static_cast<float>(i + 1) / static_cast<float>(bands);
        AddRect(x, y0, width, y1 - y0, c);
    }
}

void TriangleBatch::AddRingSector(const PlaneToScreen& map, float innerRadius, float outerRadius,
                                  float startAngle, float endAngle, DrawColor color) {
    if (!(outerRadius > 0.0f) || !std::isfinite(startAngle) || !std::isfinite(endAngle) || color.a == 0) {
        return;
    }
    innerRadius = std::clamp(innerRadius, 0.0f, outerRadius);
    float span = endAngle - startAngle;
    if (span < 0.0f) {
        std::swap(startAngle, endAngle);
        span = -span;
    }
    span = std::min(span, kTurn);
    if (span <= 0.0f) {
        return;
    }
    const int segments = std::max(
        1, static_cast<int>(std::ceil(span / kTurn * static_cast<float>(SegmentsPerTurn(map, outerRadius)))));
    const float step = span / static_cast<float>(segments);
    // The software rasteriser tests every pixel of a triangle's bounding box: a long radial sliver
    // (a wedge's segment, seen at an angle) has a box many times its area. Cut into bands of at
    // most kBandPixels, the wedge keeps its shape with boxes close to the triangles. The bands
    // share their edges' points exactly, so they join without a gap.
    const float scale = std::max(std::hypot(map.ax, map.ay), std::hypot(map.bx, map.by));
    const int bands = std::clamp(
        static_cast<int>(std::ceil((outerRadius - innerRadius) * scale / kBandPixels)), 1, kMaxBands);
    auto radius = [&](int band) {
        return band == bands ? outerRadius
                             : innerRadius + (outerRadius - innerRadius) * static_cast<float>(band) /
                                                 static_cast<float>(bands);
    };
    for (int i = 0; i < segments; ++i) {
        const float a0 = startAngle + step * static_cast<float>(i);
        const float a1 = i + 1 == segments ? startAngle + span : a0 + step;
        const float c0 = std::cos(a0), s0 = std::sin(a0);
        const float c1 = std::cos(a1), s1 = std::sin(a1);
        for (int band = 0; band < bands; ++band) {
            const float rIn = radius(band);
            const float rOut = radius(band + 1);
            const ScreenPoint o0 = map.Apply(rOut * c0, rOut * s0);
            const ScreenPoint o1 = map.Apply(rOut * c1, rOut * s1);
            if (rIn <= 0.0f) {
                AddTriangle(map.Apply(0.0f, 0.0f), o0, o1, color);
            } else {
                const ScreenPoint i0 = map.Apply(rIn * c0, rIn * s0);
                const ScreenPoint i1 = map.Apply(rIn * c1, rIn * s1);
                AddTriangle(i0, o0, o1, color);
                AddTriangle(i0, o1, i1, color);
            }
        }
    }
}

void TriangleBatch::AddPlaneRect(const PlaneToScreen& map, float width, float height, DrawColor color) {
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    const ScreenPoint p0 = map.Apply(-hw, -hh);
    const ScreenPoint p1 = map.Apply(hw, -hh);
    const ScreenPoint p2 = map.Apply(hw, hh);
    const ScreenPoint p3 = map.Apply(-hw, hh);
    AddTriangle(p0, p1, p2, color);
    AddTriangle(p0, p2, p3, color);
}

void TriangleBatch::AddBar(const PlaneToScreen& map, float u0, float v0, float u1, float v1, float thickness,
                           DrawColor color) {
    // Always from the end further left on the screen (then the upper one): the rasteriser fills
    // a quad's edge rows by its corners' order, so two bars laid end to end the opposite way
    // round would be a pixel row apart in thickness where they meet.
    const ScreenPoint s0 = map.Apply(u0, v0);
    const ScreenPoint s1 = map.Apply(u1, v1);
    if (s1.x < s0.x || (s1.x == s0.x && s1.y < s0.y)) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const float du = u1 - u0;
    const float dv = v1 - v0;
    const float length = std::sqrt(du * du + dv * dv);
    if (!(length > 0.0f) || !(thickness > 0.0f)) {
        return;
    }
    const float nu = -dv / length * thickness * 0.5f;
    const float nv = du / length * thickness * 0.5f;
    // A thin bar at a slant has a bounding box far larger than itself (see AddRingSector): cut
    // into pieces of about kBandPixels. Along a screen axis its box is the bar, and it stays whole.
    const float sx = std::fabs(s1.x - s0.x);
    const float sy = std::fabs(s1.y - s0.y);
    const int pieces =
        std::min(sx, sy) < 1.0f
            ? 1
            : std::clamp(static_cast<int>(std::ceil(std::hypot(sx, sy) / kBandPixels)), 1, kMaxBands);
    ScreenPoint p0 = map.Apply(u0 + nu, v0 + nv);
    ScreenPoint p3 = map.Apply(u0 - nu, v0 - nv);
    for (int i = 1; i <= pieces; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pieces);
        const float u = i == pieces ? u1 : u0 + du * t;
        const float v = i == pieces ? v1 : v0 + dv * t;
        const ScreenPoint p1 = map.Apply(u + nu, v + nv);
        const ScreenPoint p2 = map.Apply(u - nu, v - nv);
        AddTriangle(p0, p1, p2, color);
        AddTriangle(p0, p2, p3, color);
        p0 = p1;
        p3 = p2;
    }
}

}  // namespace platform
