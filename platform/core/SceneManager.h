#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Scene {
    std::string name;
    int buildIndex = -1;  // -1: no scene loaded yet
    bool IsValid() const { return buildIndex >= 0; }
    friend bool operator==(const Scene&, const Scene&) = default;
};

// One entry of the build list: its index is its position in the list.
struct SceneDefinition {
    std::string name;
    std::function<void()> builder;  // creates the scene's objects; runs inside a build scope
    // Seconds of real time an asynchronous load of the scene takes to reach 0.9 (it takes at least
    // SceneManager::kLoadFrames frames however short this is).
    float loadSeconds = 0.0f;
};

// An asynchronous scene load. Progress rises to 0.9 over the scene's load time (real time, counted
// from the first scene stage that serves the load) and holds there while scene activation is not
// allowed; once allowed, the scene is activated at the next scene stage, progress becomes 1 and
// isDone() true. Loads are served one at a time in request order: a held load holds the ones
// behind it.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    int buildIndex() const { return buildIndex_; }

    explicit AsyncOperation(int buildIndex) : buildIndex_(buildIndex) {}

private:
    friend struct SceneManager;
    int buildIndex_;
    float progress_ = 0.0f;
    int framesLoaded_ = 0;
    double secondsLoaded_ = 0.0;
    bool allowActivation_ = true;
    bool done_ = false;
};

// The current engine's scenes. Activating a scene destroys the current scene's non-persistent
// objects (OnDisable, OnDestroy at once), runs the new scene's builder in a build scope (its objects
// wake as the scope closes), then the active-scene-changed callbacks (previous scene, new scene),
// then the scene-loaded callbacks. Callbacks may remove themselves or others while they run.
struct SceneManager {
    using CallbackId = std::uint64_t;

    static void SetBuildList(std::vector<SceneDefinition> scenes);
    static int AddToBuildList(SceneDefinition scene);  // returns its build index
    static int sceneCountInBuildSettings();
    static int BuildIndexOf(std::string_view name);  // -1 when not in the list

    // An index outside the build list logs an error; the async form then returns nullptr.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static void LoadScene(int buildIndex);
    static void LoadScene(std::string_view name);

    static Scene ActiveScene();

    static CallbackId AddSceneLoaded(std::function<void(const Scene&)> callback);
    static void RemoveSceneLoaded(CallbackId id);
    // Called with (previous, new) at every activation; previous is invalid (build index -1) at the
    // first one, and equals the new scene when a scene is loaded again.
    static CallbackId AddActiveSceneChanged(std::function<void(const Scene&, const Scene&)> callback);
    static void RemoveActiveSceneChanged(CallbackId id);

    // Frames an asynchronous load needs to reach 0.9.
    static constexpr int kLoadFrames = 2;

private:
    friend class Engine;
    static void ProgressStage();  // the frame's scene stage
};

}  // namespace platform
