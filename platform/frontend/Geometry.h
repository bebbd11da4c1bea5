#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// 8-bit colour of drawn geometry.
struct DrawColor {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    friend bool operator==(const DrawColor&, const DrawColor&) = default;
};

// A point in screen pixels.
struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct DrawVertex {
    ScreenPoint position;
    DrawColor color;
};

// An affine map from a shape's own plane to the screen. A flat shape under an orthographic
// camera stays affine however its object is moved, turned or scaled, so three projected points
// (the shape's origin and its two unit axes) describe the whole projection.
struct PlaneToScreen {
    float ax = 1.0f, ay = 0.0f;  // screen image of the plane's unit u axis
    float bx = 0.0f, by = 1.0f;  // screen image of the plane's unit v axis
    float tx = 0.0f, ty = 0.0f;  // screen image of the plane's origin

    static PlaneToScreen FromPoints(ScreenPoint origin, ScreenPoint unitU, ScreenPoint unitV) {
        return {unitU.x - origin.x, unitU.y - origin.y, unitV.x - origin.x,
                unitV.y - origin.y, origin.x,           origin.y};
    }
    // The identity on screen pixels, shifted by (x, y).
    static PlaneToScreen Translation(float x, float y) { return {1.0f, 0.0f, 0.0f, 1.0f, x, y}; }

    ScreenPoint Apply(float u, float v) const { return {tx + ax * u + bx * v, ty + ay * u + by * v}; }
    // Area scale of the map (its determinant's magnitude): 0 for a shape seen edge-on.
    float AreaScale() const;
};

// Triangles collected for one geometry draw call. Angles are in radians in the shape's plane,
// from its u axis towards its v axis.
class TriangleBatch {
public:
    void Clear() { vertices_.clear(); }
    bool empty() const { return vertices_.empty(); }
    const std::vector<DrawVertex>& vertices() const { return vertices_; }

    void AddTriangle(ScreenPoint a, ScreenPoint b, ScreenPoint c, DrawColor color);
    // Axis-aligned rectangle in screen pixels.
    void AddRect(float x, float y, float width, float height, DrawColor color);
    // The same with rounded corners; the radius is held to half the shorter side.
    void AddRoundedRect(float x, float y, float width, float height, float radius, DrawColor color);
    // An axis-aligned rectangle shaded from `top` at its top edge to `bottom` at its bottom, as
    // horizontal bands of one colour each (at most bandHeight pixels high).
    void AddVerticalGradient(float x, float y, float width, float height, DrawColor top, DrawColor bottom,
                             float bandHeight);
    // A part of an annulus between two radii and two angles; a span of a full turn or more
    // draws the whole ring. An inner radius of 0 makes it a pie wedge (or a disc).
    void AddRingSector(const PlaneToScreen& map, float innerRadius, float outerRadius, float startAngle,
                       float endAngle, DrawColor color);
    void AddDisc(const PlaneToScreen& map, float radius, DrawColor color) {
        AddRingSector(map, 0.0f, radius, 0.0f, kTurn, color);
    }
    // A rectangle centred on the plane's origin.
    void AddPlaneRect(const PlaneToScreen& map, float width, float height, DrawColor color);
    // A straight bar of a given thickness between two points of the plane.
    void AddBar(const PlaneToScreen& map, float u0, float v0, float u1, float v1, float thickness,
                DrawColor color);

    static constexpr float kTurn = 6.28318530717958647692f;

private:
    std::vector<DrawVertex> vertices_;
};

}  // namespace platform
