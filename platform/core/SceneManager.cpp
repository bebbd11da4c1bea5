/*
 * Switches scenes in the current engine, either at once through LoadScene or over several frames
 * through LoadSceneAsync. Both routes check the index against the build list and end in
 * ActivateScene, which clears the old scene, builds the new one and notifies the callbacks. An
 * asynchronous request only joins a queue; ProgressStage moves its front entry one step per call.
 * The build list, the queue and the callback lists all live in the engine state.
 */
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

// Accepts 0 up to count - 1: with three scenes, 2 passes while -1 and 3 log the error.
bool CheckIndex(int buildIndex) {
    const int count = static_cast<int>(S().buildList.size());
    if (buildIndex >= 0 && buildIndex < count) {
        return true;
    }
    Log::Error("Scene with build index: " + std::to_string(buildIndex) +
               " couldn't be loaded because it has not been added to the build settings.");
    return false;
}
}  // namespace

namespace detail {
// The index must already be valid, since it is used on the build list unchecked; LoadScene and
// ProgressStage test it first.
void EngineState::ActivateScene(int buildIndex) {
    // The old scene goes first, root by root; persistent hierarchies stay.
    const std::vector<Transform*> snapshot = roots;
    // Walking a copy keeps the loop valid if roots changes during a destroy; a root no longer
    // alive by its turn is skipped.
    for (Transform* t : snapshot) {
        if (t->gameObject().alive() && !t->gameObject().persistent()) {
            DestroyNow(t->gameObject());
        }
    }
    // A copy: a builder may change the build list.
    const SceneDefinition def = buildList[static_cast<size_t>(buildIndex)];
    // Saved before the overwrite for the callbacks. The new scene is set before the builder runs,
    // so ActiveScene() called from the builder already names it.
    const Scene previous = activeScene;
    activeScene = Scene{def.name, buildIndex};
    {
        BuildScope scope;
        if (def.builder) {
            Guarded("scene builder", def.name, def.builder);
        }
    }
    // A copy, so if a callback loads yet another scene, the rest of this pass still receives this
    // one.
    const Scene loaded = activeScene;
    // Each callback is looked up again before it runs, so one removed by an earlier callback of the
    // same pass is not called.
    auto runAll = [](auto& list, const char* what, const std::string& who, const auto& call) {
        // Ids are collected up front, so a callback added during the pass is not called until a
        // later activation.
        std::vector<std::uint64_t> ids;
        for (const auto& entry : list) {
            ids.push_back(entry.first);
        }
        for (const std::uint64_t id : ids) {
            auto it = std::find_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; });
            if (it == list.end()) {
                continue;
            }
            // Copied because a callback that removes itself erases its list entry, which would
            // destroy the function while it runs.
            const auto fn = it->second;
            Guarded(what, who, [&] { call(fn); });
        }
    };
    runAll(activeSceneChanged, "activeSceneChanged", loaded.name,
           [&](const auto& fn) { fn(previous, loaded); });
    runAll(sceneLoaded, "sceneLoaded", loaded.name, [&](const auto& fn) { fn(loaded); });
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

// With duplicate names the first entry wins, so a later one can be loaded only by index.
int SceneManager::BuildIndexOf(std::string_view name) {
    const auto& list = S().buildList;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!CheckIndex(buildIndex)) {
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>(buildIndex);
    // The queue shares ownership with the caller, so the load goes on even if the returned pointer
    // is dropped.
    S().loads.push_back(op);
    return op;
}

void SceneManager::LoadScene(int buildIndex) {
    if (CheckIndex(buildIndex)) {
        S().ActivateScene(buildIndex);
    }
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
    // One counter serves both callback lists, so an id given out for one never matches an entry in
    // the other.
    const CallbackId id = s.nextHandlerId++;
    s.sceneLoaded.emplace_back(id, std::move(callback));
    return id;
}

void SceneManager::RemoveSceneLoaded(CallbackId id) {
    auto& list = S().sceneLoaded;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }),
               list.end());
}

SceneManager::CallbackId SceneManager::AddActiveSceneChanged(
    std::function<void(const Scene&, const Scene&)> callback) {
    auto& s = S();
    const CallbackId id = s.nextHandlerId++;
    s.activeSceneChanged.emplace_back(id, std::move(callback));
    return id;
}

void SceneManager::RemoveActiveSceneChanged(CallbackId id) {
    auto& list = S().activeSceneChanged;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }),
               list.end());
}

// Filling and activating take separate calls: with loadSeconds 0, progress goes to 0.45, then 0.9,
// and the third call activates the scene if that is allowed.
void SceneManager::ProgressStage() {
    auto& s = S();
    if (s.loads.empty()) {
        return;
    }
    // Only the front load moves; the ones behind it wait their turn.
    std::shared_ptr<AsyncOperation> op = s.loads.front();
    if (op->buildIndex_ >= static_cast<int>(s.buildList.size())) {
        // The build list was replaced under the load: there is no scene left to activate.
        s.loads.pop_front();
        CheckIndex(op->buildIndex_);
        return;
    }
    if (op->progress_ < 0.9f) {
        const float loadSeconds = s.buildList[static_cast<size_t>(op->buildIndex_)].loadSeconds;
        op->framesLoaded_ += 1;
        op->secondsLoaded_ += s.unscaledDeltaTime;
        const double byFrames = static_cast<double>(op->framesLoaded_) / kLoadFrames;
        const double bySeconds = loadSeconds > 0.0f ? op->secondsLoaded_ / loadSeconds : 1.0;
        // Slack as for the timers: frames fed as 1/30 s do not add up to whole seconds exactly.
        const double done = std::min(byFrames, bySeconds + 1e-6);
        op->progress_ = done >= 1.0 ? 0.9f : static_cast<float>(0.9 * done);
        return;
    }
    if (!op->allowActivation_) {
        return;
    }
    // Popped first, so code run by the activation finds this load gone from the queue, while op
    // keeps the object alive. Progress and done change only afterwards, so scene callbacks still
    // see isDone() false.
    s.loads.pop_front();
    s.ActivateScene(op->buildIndex_);
    op->progress_ = 1.0f;
    op->done_ = true;
}

}  // namespace platform
