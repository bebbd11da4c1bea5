#pragma once

// The engine's state, shared by the core and timing sources only; nothing outside platform/core and
// platform/timing includes this header.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StageList.h"

namespace platform::detail {

struct TimingState;

struct EngineState {
    EngineState();
    ~EngineState();

    // --- objects, in creation order (destroyed ones leave at once; their memory waits in the graveyard)
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Transform*> roots;
    std::vector<Component*> components;  // creation order; entries die (alive() false) until compacted
    std::uint64_t nextComponentOrder = 1;
    // What the Start and Update stages walk: enabled components that have not started yet, and
    // enabled ones that have. A component is in at most one of them.
    StageList awaitingStart;
    StageList updating;
    // Open build scopes, innermost last. A scope opened while another is still building joins it
    // (depth + 1); one opened while a scope wakes its objects (an Instantiate in an Awake) or outside
    // any scope stands alone, so that it wakes only its own objects, before it closes.
    struct WakeScope {
        std::vector<std::pair<Component*, std::shared_ptr<const LifeToken>>> pending;
        int depth = 1;
        bool waking = false;
    };
    std::vector<WakeScope> scopes;
    struct PendingDestroy {
        Object* object;
        std::shared_ptr<const LifeToken> token;
    };
    std::vector<PendingDestroy> destroyQueue;
    std::vector<std::unique_ptr<Object>> graveyard;
    std::uint64_t nextSerial = 1;

    // --- clocks
    double unscaledTime = 0.0;
    double time = 0.0;
    double sinceLaunch = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    std::int64_t frameCount = 0;
    float timeScale = 1.0f;

    // --- application
    bool inFrame = false;
    bool paused = false;
    bool quitRequested = false;
    int targetFrameRate = -1;
    int vSyncCount = 1;
    std::uint64_t nextHandlerId = 1;
    struct Hook {
        Engine::HandlerId id;
        Stage stage;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks;
    std::vector<std::pair<Engine::HandlerId, std::function<void(bool)>>> pauseHandlers;
    std::vector<std::pair<Engine::HandlerId, std::function<void()>>> quitHandlers;

    // --- scenes
    std::vector<SceneDefinition> buildList;
    Scene activeScene;
    std::deque<std::shared_ptr<AsyncOperation>> loads;
    std::vector<std::pair<std::uint64_t, std::function<void(const Scene&)>>> sceneLoaded;
    std::vector<std::pair<std::uint64_t, std::function<void(const Scene&, const Scene&)>>> activeSceneChanged;
    std::map<std::string, Prefab, std::less<>> resources;

    std::unique_ptr<TimingState> timing;

    // --- lifecycle operations
    GameObject& NewObject(std::string name, Transform* parent);
    void Register(Component& component);
    // Awake (once) then OnEnable, as far as the object stays active.
    void WakeAndEnable(Component& component);
    void DisableComponent(Component& component);  // OnDisable when on
    // Runs the callbacks that a change of the object's active-in-hierarchy state calls for.
    void ActiveChanged(GameObject& object, bool wasActive);
    // The object's components as a snapshot: callbacks run over it may add or remove components.
    static std::vector<Component*> ComponentsOf(const GameObject& object);
    // The component, its object or an ancestor of it waits for its deferred destroy.
    static bool DestroyPending(const Component& component);
    // A build scope is open and still collecting (its objects wait).
    bool Building() const { return !scopes.empty() && !scopes.back().waking; }
    void OpenBuildScope();
    void CloseBuildScope();
    void QueueDestroy(Object& object);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void ProcessDestroyQueue();
    // Takes the component off the stage lists (it is disabled or gone).
    void Unlist(Component& component);
    // Drops destroyed components from the list and frees the graveyard; only after a destroy.
    void Compact();
    void DestroyAll();
    void Broadcast(const char* what, const std::function<void(Component&)>& fn);
    void ActivateScene(int buildIndex);
};

// Components and objects under `object`, in pre-order, as a snapshot.
std::vector<GameObject*> Subtree(GameObject& object);

}  // namespace platform::detail
