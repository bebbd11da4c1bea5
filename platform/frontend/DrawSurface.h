#pragma once

#include <optional>
#include <string_view>

#include "platform/frontend/Geometry.h"

namespace platform {

enum class TextAlign { Left, Center, Right };

// Where the scene drawer puts its output: filled triangles and single-colour text runs, in
// logical screen pixels (origin top left, y downwards), drawn in call order.
class DrawSurface {
public:
    virtual ~DrawSurface() = default;
    virtual void Clear(DrawColor color) = 0;
    virtual void Triangles(const TriangleBatch& batch) = 0;
    // One line of text whose top left corner is at (x, y); pixelSize is the font's size.
    virtual void Text(std::string_view utf8, float x, float y, int pixelSize, DrawColor color) = 0;
    // Width and line height of a text in the same font size.
    virtual ScreenPoint MeasureText(std::string_view utf8, int pixelSize) = 0;
    // Limits the following draws to a rectangle (x, y top left, width, height); nothing: no limit.
    struct ClipRect {
        float x, y, width, height;
    };
    virtual void SetClip(std::optional<ClipRect> clip) = 0;
};

}  // namespace platform
