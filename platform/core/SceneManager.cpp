#include "platform/core/SceneManager.h"

#include <algorithm>
#include <string>

#include "platform/core/EngineState.h"
#include "platform/core/Guard.h"
#include "platform/log/Log.h"

namespace platform {

namespace {
detail::EngineState& S() {
    return Engine::Get().state();
}

bool CheckIndex(int buildIndex) {
    const int count = static_cast<int>(S().buildList.size());
    if (buildIndex >= 0 && buildIndex < count)
        return true;
    Log::Error("Scene with build index: " + std::to_string(buildIndex) +
               " couldn't be loaded because it has not been added to the build settings.");
    return false;
}
}  // namespace

namespace detail {
void EngineState::ActivateScene(int buildIndex) {
    // The old scene goes first, root by root; persistent hierarchies stay.
    const std::vector<Transform*> snapshot = roots;
    for (Transform* t : snapshot)
        if (t->gameObject().alive() && !t->gameObject().persistent())
            DestroyNow(t->gameObject());
    const SceneDefinition& def = buildList[static_cast<size_t>(buildIndex)];
    activeScene = Scene{def.name, buildIndex};
    {
        BuildScope scope;
        if (def.builder)
            Guarded("scene builder", def.name, def.builder);
    }
    const Scene loaded = activeScene;
    const auto callbacks = sceneLoaded;
    for (const auto& [id, fn] : callbacks)
        Guarded("sceneLoaded", loaded.name, [&] { fn(loaded); });
}
}  // namespace detail

void SceneManager::SetBuildList(std::vector<SceneDefinition> scenes) {
    S().buildList = std::move(scenes);
}

int SceneManager::AddToBuildList(SceneDefinition scene) {
    S().buildList.push_back(std::move(scene));
    return static_cast<int>(S().buildList.size()) - 1;
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(S().buildList.size());
}

int SceneManager::BuildIndexOf(std::string_view name) {
    const auto& list = S().buildList;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!CheckIndex(buildIndex))
        return nullptr;
    auto op = std::make_shared<AsyncOperation>(buildIndex);
    S().loads.push_back(op);
    return op;
}

void SceneManager::LoadScene(int buildIndex) {
    if (CheckIndex(buildIndex))
        S().ActivateScene(buildIndex);
}

void SceneManager::LoadScene(std::string_view name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been added to the build settings.");
        return;
    }
    LoadScene(index);
}

Scene SceneManager::ActiveScene() {
    return S().activeScene;
}

SceneManager::CallbackId SceneManager::AddSceneLoaded(std::function<void(const Scene&)> callback) {
    auto& s = S();
    const CallbackId id = s.nextHandlerId++;
    s.sceneLoaded.emplace_back(id, std::move(callback));
    return id;
}

void SceneManager::RemoveSceneLoaded(CallbackId id) {
    auto& list = S().sceneLoaded;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }),
               list.end());
}

void SceneManager::ProgressStage() {
    auto& s = S();
    if (s.loads.empty())
        return;
    // Only the front load moves; the ones behind it wait their turn.
    std::shared_ptr<AsyncOperation> op = s.loads.front();
    if (op->framesLoaded_ < kLoadFrames) {
        op->framesLoaded_ += 1;
        op->progress_ = op->framesLoaded_ >= kLoadFrames
                            ? 0.9f
                            : 0.9f * static_cast<float>(op->framesLoaded_) / static_cast<float>(kLoadFrames);
        return;
    }
    if (!op->allowActivation_)
        return;
    s.loads.pop_front();
    s.ActivateScene(op->buildIndex_);
    op->progress_ = 1.0f;
    op->done_ = true;
}

}  // namespace platform
