#pragma once

#include <cstdint>

namespace content {

class AssetDatabase;

// The game scene and its place in the build list, after the consent and loading scenes.
inline constexpr int kGameSceneBuildIndex = 2;
inline constexpr const char* kGameSceneName = "03_Main";
// Seconds of real time a background load of the game scene takes to be ready; the loading screen
// covers it.
inline constexpr float kGameSceneLoadSeconds = 2.25f;

// Installs the game's theme (GameTheme) and puts the scenes into the current engine's build list, in build
// order: "01_Consent" (0) and "02_Loading" (1), the start-up scenes, then the game scene "03_Main" (2), all
// built from db. db must outlive every load of these scenes.
void RegisterScenes(AssetDatabase& db);

// Starts the game at a scene of the build list (RegisterScenes first): the consent scene (0) is the
// program's start. A start past a start-up scene makes that scene's services without its screen, so a
// start at the game scene has every service the start-up would have made. An index outside the list
// is an error and starts at 0. The scene's objects exist when this returns.
void StartGame(AssetDatabase& db, int buildIndex);

// Loads the game scene now (its objects exist when this returns; the game starts on the following
// frames). The start-up scenes' services are not made.
void LoadGameScene();

// Makes the main-thread dispatcher, on the main thread, before anything that starts an SDK: the
// SDKs' threads only ever queue onto it.
void CreateMainThreadDispatcher();

// The level's score and the score that wins it, as the score manager holds them.
struct ScoreReading {
    int32_t score = 0;
    int32_t toReach = 0;
};
ScoreReading CurrentScore();

}  // namespace content
