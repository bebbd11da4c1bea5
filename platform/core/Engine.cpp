#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <thread>

#include "platform/core/EngineState.h"
#include "platform/core/Guard.h"
#include "platform/core/MainThread.h"
#include "platform/core/SceneRevision.h"
#include "platform/timing/TimingState.h"

namespace platform {

namespace {
Engine* g_current = nullptr;

template <typename List>
void RemoveById(List& list, Engine::HandlerId id) {
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }),
               list.end());
}
}  // namespace

namespace detail {

std::vector<Component*> EngineState::ComponentsOf(const GameObject& object) {
    std::vector<Component*> list;
    list.reserve(object.components_.size());
    for (const auto& c : object.components_) {
        list.push_back(c.get());
    }
    return list;
}

bool EngineState::DestroyPending(const Component& c) {
    if (c.destroyPending_) {
        return true;
    }
    // Only the queued object carries the flag until DestroyNow runs, so the walk up the parents is
    // what finds a component below it.
    for (const Transform* t = &c.gameObject().transform(); t; t = t->parent()) {
        if (t->gameObject().destroyPending_) {
            return true;
        }
    }
    return false;
}

EngineState::EngineState() : timing(std::make_unique<TimingState>()) {}
EngineState::~EngineState() = default;

GameObject& EngineState::NewObject(std::string name, Transform* parent) {
    SceneRevision::Bump();
    objects.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name), nextSerial++)));
    GameObject& object = *objects.back();
    Transform& t = object.transform();
    t.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&t);
    } else {
        roots.push_back(&t);
    }
    return object;
}

void EngineState::Register(Component& component) {
    component.order_ = nextComponentOrder++;
    components.push_back(&component);
    if (Building()) {
        scopes.back().pending.emplace_back(&component, component.lifeToken());
    } else if (component.gameObject().activeInHierarchy()) {
        WakeAndEnable(component);
    }
}

void EngineState::WakeAndEnable(Component& c) {
    if (!c.alive() || c.destroyPending_) {
        return;
    }
    if (!c.awoken_) {
        c.awoken_ = true;
        Guarded("Awake", c, [&] { c.Awake(); });
        if (!c.alive()) {
            return;
        }
    }
    if (c.enabled_ && !c.enabledOn_ && c.gameObject().activeInHierarchy()) {
        c.enabledOn_ = true;
        if (!c.started_) {
            awaitingStart.Insert(c);
        } else if (c.updates_) {
            updating.Insert(c);
        }
        Guarded("OnEnable", c, [&] { c.OnEnable(); });
    }
}

void EngineState::DisableComponent(Component& c) {
    if (!c.enabledOn_) {
        return;
    }
    c.enabledOn_ = false;
    Unlist(c);
    Guarded("OnDisable", c, [&] { c.OnDisable(); });
}

void EngineState::Unlist(Component& c) {
    (c.started_ ? updating : awaitingStart).Erase(c);
}

void EngineState::ActiveChanged(GameObject& object, bool wasActive) {
    const bool nowActive = object.activeInHierarchy();
    // The caller passes the state from before the change. Switching an object on below an inactive
    // parent leaves both values false, and no callbacks run.
    if (wasActive == nowActive) {
        return;
    }
    for (GameObject* o : Subtree(object)) {
        // An object below an inactive child did not change.
        bool changed = o->alive();
        // Climbs from o towards object and stops at the first one switched off by itself. With
        // object > A (off) > B, both A and B are skipped, since neither was active before or
        // after.
        for (GameObject* t = o; changed && t != &object; t = &t->transform().parent()->gameObject()) {
            changed = t->activeSelf();
        }
        if (!changed) {
            continue;
        }
        // A snapshot: callbacks may add components; those wake by themselves.
        const std::vector<Component*> list = ComponentsOf(*o);
        // Lets the loop stop when a callback destroys the object halfway through the list.
        const auto token = o->lifeToken();
        for (Component* c : list) {
            if (!token->alive) {
                break;
            }
            if (nowActive) {
                if (!o->activeInHierarchy()) {
                    break;  // deactivated again by an Awake or OnEnable
                }
                if (Building() && !c->awoken_) {
                    scopes.back().pending.emplace_back(c, c->lifeToken());
                } else {
                    WakeAndEnable(*c);
                }
            } else {
                if (o->activeInHierarchy()) {
                    break;  // activated again by an OnDisable
                }
                DisableComponent(*c);
                // Needed apart from DisableComponent, which leaves routines running and returns
                // early for a component that was already disabled.
                timing->StopRoutinesOf(*c);
            }
        }
    }
}

void EngineState::OpenBuildScope() {
    if (Building()) {
        // Nested opens share one scope, so only the close that matches the outermost open wakes
        // the pending components.
        ++scopes.back().depth;
        return;
    }
    scopes.emplace_back();
}

void EngineState::CloseBuildScope() {
    if (scopes.empty()) {
        return;
    }
    WakeScope& scope = scopes.back();
    if (--scope.depth > 0) {
        return;
    }
    // While this scope wakes its list, components added by the callbacks wake at once, and a scope
    // opened by a callback (an Instantiate in an Awake) is a scope of its own on top of this one: it
    // wakes its own objects when it closes, and never this list.
    scope.waking = true;
    // Moved to a local because a callback may open a scope, and growing the vector would leave the
    // scope reference dangling. That reference is not used once the callbacks start.
    const auto pending = std::move(scope.pending);
    scope.pending.clear();
    struct Pop {
        std::vector<WakeScope>& scopes;
        // Runs on every way out, so an exception cannot leave a waking scope on the stack.
        ~Pop() { scopes.pop_back(); }
    } pop{scopes};
    for (const auto& [c, token] : pending) {
        // The token is read before c is touched, as an earlier callback may have destroyed it. A
        // component whose object is inactive by now stays unwoken until ActiveChanged reaches it.
        if (token->alive && c->gameObject().activeInHierarchy()) {
            WakeAndEnable(*c);
        }
    }
}

void EngineState::QueueDestroy(Object& object) {
    if (!object.alive()) {
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        if (go->destroyPending_) {
            return;
        }
        go->destroyPending_ = true;
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (c->destroyPending_) {
            return;
        }
        c->destroyPending_ = true;
    }
    SceneRevision::Bump();
    destroyQueue.push_back({&object, object.lifeToken()});
}

void EngineState::DestroyNow(GameObject& object) {
    if (!object.alive()) {
        return;
    }
    SceneRevision::Bump();
    const std::vector<GameObject*> tree = Subtree(object);
    // Marked dying first: from here on the objects refuse new components, so the snapshots taken
    // below stay complete while the callbacks run.
    for (GameObject* o : tree) {
        o->destroyPending_ = true;
        o->dying_ = true;
    }
    for (GameObject* o : tree) {
        for (Component* c : ComponentsOf(*o)) {
            c->destroyPending_ = true;
            timing->StopRoutinesOf(*c);
            DisableComponent(*c);
        }
    }
    for (GameObject* o : tree) {
        for (Component* c : ComponentsOf(*o)) {
            if (!c->alive()) {
                continue;
            }
            if (c->awoken_) {
                Guarded("OnDestroy", *c, [&] { c->OnDestroy(); });
            }
        }
    }
    // Callbacks above may have re-parented; unlink the whole tree from where it hangs now.
    object.transform().Detach();
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            timing->StopRoutinesOf(*c);
            c->MarkDestroyed();
            Unlist(*c);
            graveyard.push_back(std::move(c));
        }
        o->components_.clear();
        o->MarkDestroyed();
    }
    for (GameObject* o : tree) {
        auto it = std::find_if(objects.begin(), objects.end(), [o](const auto& p) { return p.get() == o; });
        if (it != objects.end()) {
            graveyard.push_back(std::move(*it));
            objects.erase(it);
        }
    }
}

void EngineState::DestroyNow(Component& c) {
    if (!c.alive()) {
        return;
    }
    SceneRevision::Bump();
    c.destroyPending_ = true;
    timing->StopRoutinesOf(c);
    DisableComponent(c);
    if (c.awoken_) {
        Guarded("OnDestroy", c, [&] { c.OnDestroy(); });
    }
    timing->StopRoutinesOf(c);
    c.MarkDestroyed();
    Unlist(c);
    auto& list = c.gameObject().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        graveyard.push_back(std::move(*it));
        list.erase(it);
    }
}

void EngineState::ProcessDestroyQueue() {
    // Destroys requested by OnDisable/OnDestroy join the queue and run in this pass.
    for (size_t i = 0; i < destroyQueue.size(); ++i) {
        // Copied rather than referenced, because DestroyNow can append to the queue and move its
        // entries.
        const PendingDestroy p = destroyQueue[i];
        // An entry may have died with a parent destroyed earlier in this pass; the token tells
        // without reading the object.
        if (!p.token->alive) {
            continue;
        }
        if (auto* go = dynamic_cast<GameObject*>(p.object)) {
            DestroyNow(*go);
        } else if (auto* c = dynamic_cast<Component*>(p.object)) {
            DestroyNow(*c);
        }
    }
    destroyQueue.clear();
}

void EngineState::Compact() {
    // Everything destroyed goes through the graveyard: while it is empty, nothing died.
    if (graveyard.empty()) {
        return;
    }
    components.erase(
        std::remove_if(components.begin(), components.end(), [](Component* c) { return !c->alive(); }),
        components.end());
    graveyard.clear();
}

void EngineState::DestroyAll() {
    // Repeated: an OnDestroy may create objects.
    for (int round = 0; round < 8 && !roots.empty(); ++round) {
        // DestroyNow unlinks from roots, so the loop needs a copy. The limit of eight rounds ends
        // the work even when each OnDestroy creates another object.
        const std::vector<Transform*> snapshot = roots;
        for (Transform* t : snapshot) {
            DestroyNow(t->gameObject());
        }
    }
    destroyQueue.clear();
}

void EngineState::Broadcast(const char* what, const std::function<void(Component&)>& fn) {
    const size_t n = components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components[i];
        if (!c->alive() || !c->awoken_ || !c->gameObject().activeInHierarchy()) {
            continue;
        }
        Guarded(what, *c, [&] { fn(*c); });
    }
}

}  // namespace detail

Engine::Engine() {
    if (g_current != nullptr) {
        throw std::logic_error("Only one Engine can exist at a time");
    }
    state_ = std::make_unique<detail::EngineState>();
    // Set only after EngineState is built, so a throw there leaves no engine registered.
    g_current = this;
    detail::SetMainThread(std::this_thread::get_id());
}

Engine::~Engine() {
    // Objects go first (their OnDestroy may still use the engine), then the timing.
    state_->DestroyAll();
    state_->timing->Clear();
    state_->Compact();
    // Frees what is left after the last round, without callbacks. g_current is reset later, so
    // destructors can still find the engine.
    state_->objects.clear();
    g_current = nullptr;
    detail::SetMainThread(std::thread::id{});
}

Engine& Engine::Get() {
    if (g_current == nullptr) {
        throw std::logic_error("No Engine exists");
    }
    return *g_current;
}

Engine* Engine::Current() {
    return g_current;
}

bool Engine::inFrame() const {
    return state_->inFrame;
}

void Engine::Frame(double realDelta) {
    auto& s = *state_;
    // A frame run from inside a callback would re-enter the stage loops it is called from.
    if (s.inFrame) {
        throw std::logic_error("Engine::Frame called from inside a frame");
    }
    if (realDelta < 0.0) {
        realDelta = 0.0;
    }
    // Reset on every way out: an exception escaping one frame must not make every later one throw.
    s.inFrame = true;
    struct InFrame {
        bool& flag;
        ~InFrame() { flag = false; }
    } inFrame{s.inFrame};
    s.frameCount += 1;
    s.unscaledDeltaTime = static_cast<float>(realDelta);
    s.deltaTime = static_cast<float>(realDelta * s.timeScale);
    s.unscaledTime += realDelta;
    s.time += realDelta * s.timeScale;
    if (!s.paused) {
        s.sinceLaunch += realDelta;
    }

    auto runHooks = [&](Stage stage) {
        const auto snapshot = s.hooks;
        for (const auto& h : snapshot) {
            if (h.stage == stage) {
                detail::Guarded(stage == Stage::Input    ? "input hook"
                                : stage == Stage::Render ? "render hook"
                                                         : "end-of-frame hook",
                                "Engine", h.fn);
            }
        }
    };

    runHooks(Stage::Input);

    // Start: components woken and enabled (also those a Start creates) that have not started. One
    // whose destroy is pending stays listed and never starts.
    s.awaitingStart.Walk(UINT64_MAX, [&s](Component& c) {
        if (!c.alive() || c.started_ || !c.enabledOn_ || detail::EngineState::DestroyPending(c)) {
            return;
        }
        s.awaitingStart.Erase(c);
        c.started_ = true;
        if (c.updates_) {
            s.updating.Insert(c);
        }
        detail::Guarded("Start", c, [&c] { c.Start(); });
    });

    // Update: components created during this stage wait for their Start.
    s.updating.Walk(s.nextComponentOrder, [&s](Component& c) {
        if (!c.alive() || !c.started_ || !c.enabledOn_) {
            return;
        }
        detail::Guarded("Update", c, [&c] { c.Update(); });
        if (!c.updates_) {
            s.updating.Erase(c);
        }
    });

    s.timing->ResumeRoutines(s);
    s.timing->UpdateTweensAndCalls(s);
    SceneManager::ProgressStage();
    runHooks(Stage::Render);
    s.ProcessDestroyQueue();
    s.Compact();
    runHooks(Stage::EndOfFrame);
}

Engine::HandlerId Engine::AddStageHook(Stage stage, std::function<void()> hook) {
    const HandlerId id = state_->nextHandlerId++;
    state_->hooks.push_back({id, stage, std::move(hook)});
    return id;
}

void Engine::RemoveStageHook(HandlerId id) {
    auto& hooks = state_->hooks;
    hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [id](const auto& h) { return h.id == id; }),
                hooks.end());
}

void Engine::SetPaused(bool paused) {
    auto& s = *state_;
    if (s.paused == paused) {
        return;
    }
    // Set before anyone is told, so paused() already gives the new value inside the callbacks and
    // a repeated call with it returns at once.
    s.paused = paused;
    s.Broadcast("OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
    // Copied so that a handler can add or remove handlers while the list is being walked.
    const auto handlers = s.pauseHandlers;
    for (const auto& [id, fn] : handlers) {
        detail::Guarded("pause handler", "Engine", [&] { fn(paused); });
    }
}

bool Engine::paused() const {
    return state_->paused;
}

Engine::HandlerId Engine::AddPauseHandler(std::function<void(bool)> handler) {
    const HandlerId id = state_->nextHandlerId++;
    state_->pauseHandlers.emplace_back(id, std::move(handler));
    return id;
}

void Engine::Quit() {
    auto& s = *state_;
    if (s.quitRequested) {
        return;
    }
    // Set first, so a Quit from inside a callback returns at once and listeners are told a single
    // time.
    s.quitRequested = true;
    s.Broadcast("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
    const auto handlers = s.quitHandlers;
    for (const auto& [id, fn] : handlers) {
        detail::Guarded("quit handler", "Engine", fn);
    }
}

bool Engine::quitRequested() const {
    return state_->quitRequested;
}

Engine::HandlerId Engine::AddQuitHandler(std::function<void()> handler) {
    const HandlerId id = state_->nextHandlerId++;
    state_->quitHandlers.emplace_back(id, std::move(handler));
    return id;
}

void Engine::RemoveHandler(HandlerId id) {
    // Handler ids come from one shared counter, so an id matches in at most one of the two lists,
    // and an unknown id removes nothing.
    RemoveById(state_->pauseHandlers, id);
    RemoveById(state_->quitHandlers, id);
}

void Engine::SetTargetFrameRate(int framesPerSecond) {
    state_->targetFrameRate = framesPerSecond;
}
int Engine::targetFrameRate() const {
    return state_->targetFrameRate;
}
void Engine::SetVSync(int vSyncCount) {
    // Negative counts become 0, whereas SetTargetFrameRate stores its value as given.
    state_->vSyncCount = std::max(0, vSyncCount);
}
int Engine::vSyncCount() const {
    return state_->vSyncCount;
}

}  // namespace platform
