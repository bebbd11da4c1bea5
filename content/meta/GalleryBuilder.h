#pragma once

namespace content {

class GameAssets;
class MetaAssets;

// The skin gallery on a canvas of its own between the settings panel and the level-end screens:
// an always-active object with the gallery's creator, and its panel, built hidden, over a
// full-screen dim backdrop that takes every tap: the counter, a scroll view over a four-column
// grid of cells, and the close button.
void BuildGallery(MetaAssets& meta, GameAssets& game);

}  // namespace content
