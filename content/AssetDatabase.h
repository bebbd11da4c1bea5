#pragma once

#include "content/game/GameAssets.h"
#include "content/mediation/MediationAssets.h"
#include "content/meta/MetaAssets.h"
#include "content/services/ServicesAssets.h"
#include "content/startup/StartupAssets.h"

namespace content {

// The project's shared assets and managers, alive for the whole process (the app makes one; a
// test makes a fresh one per case), composed of one wing per area. Each wing owns its assets and
// their wiring and takes the wings it stands on by reference, so the wings are declared in
// dependency order: a wing is built after every wing it points into and torn down before them.
class AssetDatabase {
public:
    AssetDatabase() = default;
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    MediationAssets mediation;
    ServicesAssets services;
    GameAssets game;
    MetaAssets meta{game};
    StartupAssets startup;
};

}  // namespace content
