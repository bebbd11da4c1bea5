#pragma once

namespace content {

// The wing of the start-up scenes (consent and loading): their assets and scene builders. It
// stands on the services and mediation wings.
struct StartupAssets {};

}  // namespace content
