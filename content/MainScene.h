#pragma once

namespace content {

class AssetDatabase;

// Builds the game scene "03_Main": camera, HUD, board, touch input, and the machine drivers with
// the bindings of every phase of the level cycle, which are all made here, in the cycle's order.
void BuildMainScene(AssetDatabase& db);

}  // namespace content
