#pragma once

namespace content {

class AssetDatabase;

// Where the skins order lives: on the loading screen it goes with the scene; a start that skips the
// screen keeps it across the game scene's load, since the remote values come after that load.
enum class SkinsOrderLifetime { Scene, Persistent };

// The loading scene's services: remote configuration ("CV_FirebaseInit", persistent, made once per
// database) and the skins order (a "SkinsOrderManager" object), which hears the remote values'
// completion. Both come after the consent scene's services, which they read.
void MakeLoadingServices(AssetDatabase& db, SkinsOrderLifetime skinsOrder);

// Builds "02_Loading": its services, the loader that preloads the game scene "03_Main", and the
// loading bar, which lets the game scene in once the remote values are in or its time is up. The
// remote values' completion reaches, in this order, the ads bridge's start (registered when the
// consent scene made it), the skins order and the bar. Runs inside the scene manager's build scope;
// db must outlive the scene's objects.
void BuildLoadingScene(AssetDatabase& db);

}  // namespace content
