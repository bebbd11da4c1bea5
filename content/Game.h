#pragma once

namespace content {

class AssetDatabase;

// The game scene and its place in the build list, after the consent and loading scenes.
inline constexpr int kGameSceneBuildIndex = 2;
inline constexpr const char* kGameSceneName = "03_Main";

// Puts the scenes into the current engine's build list, in build order: the consent and
// loading scenes at 0 and 1, which create no objects, and the game scene "03_Main" at 2,
// built from db.
// db must outlive every load of these scenes.
void RegisterScenes(AssetDatabase& db);

// Loads the game scene now (its objects exist when this returns; the game starts on the
// following frames).
void LoadGameScene();

}  // namespace content
