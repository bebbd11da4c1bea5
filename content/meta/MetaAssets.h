#pragma once

namespace content {

// The meta game's wing of the asset database: player data, perks, tutorial, level end, skins,
// settings and gallery, with their managers and the builders of their scene objects. It stands
// on the game, services and mediation wings.
struct MetaAssets {};

}  // namespace content
