#pragma once

namespace content {

class GameAssets;

// The HUD canvas: the score and target labels and the level's progress bar with its goal dot.
void BuildHud(GameAssets& assets);

}  // namespace content
