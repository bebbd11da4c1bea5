/*
 * Compares the active scene's name with the configured one, asking the scene manager on each call.
 */
#include "game/flow/IsASpecificScene.h"

#include "platform/core/SceneManager.h"

namespace game {

bool IsASpecificScene::Call(const std::string& payload) {
    (void)payload;
    return Call();
}

bool IsASpecificScene::Call() const {
    return platform::SceneManager::ActiveScene().name == sceneName;
}

}  // namespace game
