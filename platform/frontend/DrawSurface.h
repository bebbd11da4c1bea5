#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/frontend/Geometry.h"

namespace platform {

enum class TextAlign { Left, Center, Right };

// A corner of a picture's triangles: where it lands on the surface, and which point of the picture
// it shows (u, v from 0 to 1, from the picture's top left).
struct PictureVertex {
    ScreenPoint position;
    float u = 0.0f;
    float v = 0.0f;
};

// Where the scene drawer puts its output: filled triangles and single-colour text runs, in
// logical screen pixels (origin top left, y downwards), drawn in call order.
class DrawSurface {
public:
    virtual ~DrawSurface() = default;
    virtual void Clear(DrawColor color) = 0;
    virtual void Triangles(const TriangleBatch& batch) = 0;
    // The start of a frame: the surface cleared to `color`, then `batch` drawn over it. A surface
    // may keep the result and copy it when a later frame starts with the same colour and the same
    // triangles, so the batch must be all that the frame's start looks like.
    virtual void Backdrop(DrawColor color, const TriangleBatch& batch) {
        Clear(color);
        if (!batch.empty()) {
            Triangles(batch);
        }
    }
    // One line of text whose top left corner is at (x, y); pixelSize is the font's size.
    virtual void Text(std::string_view utf8, float x, float y, int pixelSize, DrawColor color) = 0;
    // Width and line height of a text in the same font size.
    virtual ScreenPoint MeasureText(std::string_view utf8, int pixelSize) = 0;
    // Limits the following draws to a rectangle (x, y top left, width, height); nothing: no limit.
    struct ClipRect {
        float x, y, width, height;
    };
    virtual void SetClip(std::optional<ClipRect> clip) = 0;
    // Triangles (three vertices each) textured with the picture `name` and tinted: the picture is
    // rasterised at width x height pixels (its box at scale 1, in surface pixels; the surface
    // multiplies that by its own pixel ratio), once, and scaled onto the triangles, so a box that
    // only grows, shrinks or turns draws from the same raster. False when the picture cannot be
    // drawn, for the caller to draw a stand-in; a surface without pictures draws none.
    virtual bool Picture(std::string_view name, int width, int height,
                         const std::vector<PictureVertex>& triangles, DrawColor tint) {
        (void)name, (void)width, (void)height, (void)triangles, (void)tint;
        return false;
    }
};

}  // namespace platform
