#pragma once

namespace platform {
class GameObject;
}

namespace content {

class GameAssets;
class MetaAssets;

// The win and lose screens on a canvas above the HUD and the settings panel. Their parts are
// tagged through tag items on the HUD (the "GameUI" object), where the level end finds them.
// The skin progress is built active, since the tag registry lists only active objects, and the
// level end's load hides it; the screens start hidden.
void BuildEndScreens(MetaAssets& meta, GameAssets& game, platform::GameObject& hud);

}  // namespace content
