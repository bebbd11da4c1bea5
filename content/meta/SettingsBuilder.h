#pragma once

namespace platform {
class GameObject;
}

namespace content {

class GameAssets;
class MetaAssets;

// The three feedback players (sound, haptics, music), each on an object under its tag.
void BuildFeedbackPlayers(MetaAssets& assets);

// The settings and gallery buttons at the left of the HUD's top row.
void BuildTopRowButtons(MetaAssets& assets, platform::GameObject& hud);

// The settings panel on a canvas of its own above the HUD, built hidden: the three switches,
// the privacy, terms and more-games buttons, the version line and the close button. The panel's
// parts are found through the tag items of the canvas.
void BuildSettingsPanel(MetaAssets& meta, GameAssets& game);

}  // namespace content
