#pragma once

#include "services/AdsHandler.h"

namespace content {

// The ad mediation's wing of the asset database: its channels, variables and settings assets,
// and the builders of the objects it keeps across scenes. It stands on no other wing.
struct MediationAssets {};

// The game's ad data for a player without an ad data file: the ads bridge's defaults.
using AdDataDefaults = cv::AdDataDefaults;

}  // namespace content
