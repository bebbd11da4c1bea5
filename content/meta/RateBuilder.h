#pragma once

namespace game {
class RateManager;
}

namespace content {

class GameAssets;
class MetaAssets;

// The rating prompt on a canvas of its own above the game's screens, built hidden: a dim
// backdrop that takes every tap, the panel with its title, five star buttons, "Rate" and
// "Not now". Its manager sits on the canvas object, which stays active, and is wired to the
// prompt's assets; showing and hiding follow its two channels. The caller binds the rate
// request and the normal-interface hand-over.
game::RateManager& BuildRatePrompt(MetaAssets& meta, GameAssets& game);

}  // namespace content
