#pragma once

#include "platform/frontend/Geometry.h"
#include "platform/ui/Theme.h"

namespace platform {

// A plain rectangle (surface pixels, top left corner) drawn in the theme's shape: square when it
// covers the whole surface (a dim, a backdrop), else rounded, a panel by the theme's panel radius
// over a soft shadow, a smaller rectangle (a button, a plate, a bar) by its button radius. `scale`
// is surface pixels per design pixel.
void AddThemedRect(TriangleBatch& batch, const Theme& theme, float scale, float surfaceWidth,
                   float surfaceHeight, float x, float y, float width, float height, DrawColor color);

// The soft shadow alone, under a panel of that rectangle: a few widening, faint rounded layers
// moved down, so it darkens towards the panel. `strength` scales its alpha (a fading panel's).
void AddPanelShadow(TriangleBatch& batch, const Theme& theme, float scale, float x, float y, float width,
                    float height, float strength);

}  // namespace platform
