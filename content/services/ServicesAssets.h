#pragma once

#include "content/services/RemoteConfig.h"

namespace content {

// The player services' wing of the asset database: the logging and analytics facades, the ads
// bridge, purchases, remote configuration and consent, with their channels and variables. It
// stands on the mediation wing.
struct ServicesAssets {
    RemoteAssets remote;
};

}  // namespace content
