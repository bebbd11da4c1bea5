#include "content/Game.h"

#include <vector>

#include "content/AssetDatabase.h"
#include "content/MainScene.h"
#include "platform/core/SceneManager.h"

namespace content {

void RegisterScenes(AssetDatabase& db) {
    std::vector<platform::SceneDefinition> scenes;
    // They create no objects; they hold the game scene's index where the services expect it.
    scenes.push_back({"01_Consent", [] {}});
    scenes.push_back({"02_Loading", [] {}});
    scenes.push_back({kGameSceneName, [&db] { BuildMainScene(db); }});
    platform::SceneManager::SetBuildList(std::move(scenes));
}

void LoadGameScene() {
    platform::SceneManager::LoadScene(kGameSceneBuildIndex);
}

}  // namespace content
