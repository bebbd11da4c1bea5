#pragma once

namespace content {

class GameAssets;

// The board's scene objects. Each builder creates its objects in a fixed order, which the tag
// registry keeps for the scene's life.

// The containers in board order, each with its ring and bars, collider, popups and burst effect,
// wired to the game assets and to its neighbours.
void BuildBoard(GameAssets& assets);
// The three piece slots' touch areas, in slot order.
void BuildPieceSlots(GameAssets& assets);
// The landing and trash effects of the three piece slots.
void BuildPieceEffects(GameAssets& assets);
// The marker that flashes under a touched container.
void BuildSelectMarker(GameAssets& assets);

}  // namespace content
