#pragma once

#include "platform/frontend/DrawSurface.h"

namespace platform {

// Draws the current engine's scene onto a surface of the given size (normally the logical
// screen, 540 x 960): the world as the main camera sees it, back to front (meshes by the shapes
// of MeshShapes.h, sprites, particle bursts, skeleton stand-ins, world labels), then the UI
// canvases on top (images with their fills, texts, skeleton stand-ins), faded by their groups and
// clipped by their scroll views. It only reads the render and UI model.
//
// Pictures: there are no image files, so an image or sprite with a texture is drawn as a
// rectangle in its tint, and a sprite that stands for itself (Sprite::Named, an icon) as a round
// badge in its rectangle. Objects below the ground (world y < -0.5, where the game parks
// markers to hide them) are not drawn.
class SceneDrawer {
public:
    static void Draw(DrawSurface& surface, int surfaceWidth, int surfaceHeight);
};

}  // namespace platform
