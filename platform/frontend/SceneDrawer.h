#pragma once

#include "platform/frontend/DrawSurface.h"

namespace platform {

// Draws the current engine's scene onto a surface of the given size (normally the logical
// screen, 540 x 960): the world as the main camera sees it, back to front (meshes by the shapes
// of MeshShapes.h, sprites, particle bursts, skeletons, world labels), then the UI
// canvases on top (images with their fills, texts, skeletons), faded by their groups and
// clipped by their scroll views. It only reads the render and UI model.
//
// Pictures: an image or sprite names its picture by its texture (or, without one, by its own
// name), an SVG file of the assets folder (Pictures.h) that the surface draws rasterised at the
// box's size at scale 1; one that cannot be drawn leaves a plain neutral disc of its box, never a
// name. Textures named "dot#RRGGBB" and "dot_lit#RRGGBB" are generated dots: a
// flat dot of that colour, and the same dot lit, shining with a glow around it (both times the
// image's tint). An image whose sprite has a skin's texture ("skin_00" .. "skin_11", "skin_default")
// is a swatch: a disc of six wedges in that skin's palette (a radial fill shows its filled part). A
// skeleton draws the parts of its rig, each a picture, where its animation puts them now. A UI element's mesh
// renderer draws its mesh fitted to the element's rectangle (not in the world). Objects below the ground
// (world y < -0.5, where the game parks markers to hide them) are not drawn.
//
// Height: the camera looks straight down, so a slice in the air (higher than the 0.25 its
// resting places use) is drawn 1 + 0.6 x its height above that larger, about its origin, over a
// soft shadow of its resting size. Slices and particle bursts are kept wholly on the surface:
// one that would cross an edge is drawn moved inwards (a slice by the disc of its slot's wedges,
// so the slices of one piece move together; a burst by its reach over its whole play). Near the
// bottom a slice is also drawn no larger than keeps it above the band where banner strips lie
// (SdkScreenLayout::kStripHeight), so a piece held up over its slot is not cut by the strip.
class SceneDrawer {
public:
    static void Draw(DrawSurface& surface, int surfaceWidth, int surfaceHeight);
};

}  // namespace platform
