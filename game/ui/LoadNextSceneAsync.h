#pragma once

#include <memory>
#include <string_view>

#include "platform/assets/SceneEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "platform/timing/Routine.h"

namespace game {

// Loads the scene after the active one in build order in the background, holding its activation,
// and lets it in when asked. The scene-ready step, the start of the activation routine and the
// permission to activate all go through the main-thread dispatcher.
class LoadNextSceneAsync : public platform::Component {
public:
    static constexpr float kReadyProgress = 0.9f;  // where the engine holds a load waiting for activation

    platform::RoutineHandle load;
    platform::RoutineHandle show;
    bool debugON = true;
    platform::SceneEvent<> onSceneLoaded;
    std::shared_ptr<platform::AsyncOperation> asyncLoad;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Any thread: it only queues work for the main thread.
    void ActivateLoadedScene();

private:
    platform::Routine LoadNextScene(int buildIndex);
    platform::Routine ShowScene();
    void Message(std::string_view text) const;

    // Made on the main thread so that other threads copy a shared pointer, never an engine handle.
    std::shared_ptr<const platform::Ref<LoadNextSceneAsync>> self_;
};

}  // namespace game
