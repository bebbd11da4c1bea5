#include "content/Game.h"

#include <string>
#include <vector>

#include "content/AssetDatabase.h"
#include "content/GameTheme.h"
#include "content/MainScene.h"
#include "content/Services.h"
#include "content/startup/ConsentScene.h"
#include "content/startup/LoadingScene.h"
#include "content/startup/StartupAssets.h"
#include "game/score/SO_ScoreManager.h"
#include "mediation/MainThreadDispatcher.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"

namespace content {

void RegisterScenes(AssetDatabase& db) {
    // The front end draws every scene of the game in its theme.
    platform::Theme::Use(GameTheme());
    std::vector<platform::SceneDefinition> scenes;
    scenes.push_back({kConsentSceneName, [&db] { BuildConsentScene(db); }});
    scenes.push_back({kLoadingSceneName, [&db] { BuildLoadingScene(db); }});
    scenes.push_back({kGameSceneName, [&db] { BuildMainScene(db); }, kGameSceneLoadSeconds});
    platform::SceneManager::SetBuildList(std::move(scenes));
}

void StartGame(AssetDatabase& db, int buildIndex) {
    if (buildIndex < 0 || buildIndex >= platform::SceneManager::sceneCountInBuildSettings()) {
        platform::Log::Error("StartGame: no scene at build index " + std::to_string(buildIndex) +
                             "; starting at " + kConsentSceneName);
        buildIndex = kConsentSceneBuildIndex;
    }
    if (buildIndex > kConsentSceneBuildIndex) {
        MakeServices(db);
    }
    if (buildIndex > kLoadingSceneBuildIndex) {
        MakeLoadingServices(db, SkinsOrderLifetime::Persistent);
    }
    platform::SceneManager::LoadScene(buildIndex);
}

void LoadGameScene() {
    platform::SceneManager::LoadScene(kGameSceneBuildIndex);
}

void CreateMainThreadDispatcher() {
    vora::MainThreadDispatcher::Create();
}

ScoreReading CurrentScore() {
    return {static_cast<int32_t>(game::SO_ScoreManager::protectedScore),
            static_cast<int32_t>(game::SO_ScoreManager::protectedScoreToReach)};
}

}  // namespace content
