#pragma once

namespace content {

class AssetDatabase;

// Builds the game scene "03_Main": camera, score labels, board, and the machine drivers with
// the bindings of every phase of the level cycle.
void BuildMainScene(AssetDatabase& db);

}  // namespace content
