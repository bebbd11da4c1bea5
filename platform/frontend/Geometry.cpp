#include "platform/frontend/Geometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Arc segments a full turn is cut into; fine enough that a 200-pixel ring looks round.
constexpr int kSegmentsPerTurn = 96;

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
    const int segments = std::max(1, static_cast<int>(std::ceil(span / kTurn * kSegmentsPerTurn)));
    const float step = span / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = startAngle + step * static_cast<float>(i);
        const float a1 = i + 1 == segments ? startAngle + span : a0 + step;
        const float c0 = std::cos(a0), s0 = std::sin(a0);
        const float c1 = std::cos(a1), s1 = std::sin(a1);
        const ScreenPoint o0 = map.Apply(outerRadius * c0, outerRadius * s0);
        const ScreenPoint o1 = map.Apply(outerRadius * c1, outerRadius * s1);
        if (innerRadius <= 0.0f) {
            AddTriangle(map.Apply(0.0f, 0.0f), o0, o1, color);
        } else {
            const ScreenPoint i0 = map.Apply(innerRadius * c0, innerRadius * s0);
            const ScreenPoint i1 = map.Apply(innerRadius * c1, innerRadius * s1);
            AddTriangle(i0, o0, o1, color);
            AddTriangle(i0, o1, i1, color);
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
    const float du = u1 - u0;
    const float dv = v1 - v0;
    const float length = std::sqrt(du * du + dv * dv);
    if (!(length > 0.0f) || !(thickness > 0.0f)) {
        return;
    }
    const float nu = -dv / length * thickness * 0.5f;
    const float nv = du / length * thickness * 0.5f;
    const ScreenPoint p0 = map.Apply(u0 + nu, v0 + nv);
    const ScreenPoint p1 = map.Apply(u1 + nu, v1 + nv);
    const ScreenPoint p2 = map.Apply(u1 - nu, v1 - nv);
    const ScreenPoint p3 = map.Apply(u0 - nu, v0 - nv);
    AddTriangle(p0, p1, p2, color);
    AddTriangle(p0, p2, p3, color);
}

}  // namespace platform
