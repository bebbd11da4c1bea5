#pragma once

namespace platform {
class GameObject;
}

namespace content {

class GameAssets;
class MetaAssets;

// The win and lose screens on a canvas above the HUD and the settings panel. Their parts are
// tagged through tag items on the HUD (the "GameUI" object), where the level end finds them.
// Built active, since the tag registry lists only active objects; the first level's start hides
// them.
void BuildEndScreens(MetaAssets& meta, GameAssets& game, platform::GameObject& hud);

}  // namespace content
