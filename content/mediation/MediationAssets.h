#pragma once

namespace content {

// The ad mediation's wing of the asset database: its channels, variables and settings assets,
// and the builders of the objects it keeps across scenes. It stands on no other wing.
struct MediationAssets {};

}  // namespace content
