#pragma once

namespace platform {
class GameObject;
}

namespace content {

class GameAssets;

// The HUD canvas: the score and target labels and the level's progress bar with its goal dot.
// Returns the canvas, which the other wings' HUD parts go under.
platform::GameObject& BuildHud(GameAssets& assets);

}  // namespace content
