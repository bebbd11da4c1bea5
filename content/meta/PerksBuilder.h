#pragma once

namespace platform {
class GameObject;
}

namespace content {

class GameAssets;
class MetaAssets;

// The perk row under the board (a group tagged "Perks" holding the hammer, trash and undo
// buttons, in that order), each button with its cool-down timer, video and coupon icons, count,
// name and timer labels.
void BuildPerkRow(MetaAssets& meta);
// The hammer model, the hammer camera and the two views the main camera blends between; the
// hint shown while the hammer waits, found through the HUD canvas, which is tagged "GameUI".
void BuildHammer(MetaAssets& meta, platform::GameObject& mainCamera, platform::GameObject& hud);
// The tutorial's and the advice's balloons and the tutorial hand.
void BuildTutorial(MetaAssets& meta, GameAssets& game);

}  // namespace content
