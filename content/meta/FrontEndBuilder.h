#pragma once

namespace content {

class MetaAssets;

// The frame-rate display: its own root canvas, drawn over everything, bottom right. It persists
// across scene loads, so it must not sit under a scene's canvas (it would keep that canvas alive);
// each later build of the scene makes a copy that removes itself.
void BuildFpsDisplay();

// The avatar beside the perk row, bottom right: a skeleton with "idle" (looped), "happy" and
// "lose", tagged so that its animation handler finds it.
void BuildAvatar(MetaAssets& assets);

}  // namespace content
