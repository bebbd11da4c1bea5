#include "platform/core/GameObject.h"

#include "platform/core/EngineState.h"
#include "platform/core/SceneRevision.h"
#include "platform/log/Log.h"

namespace platform {

namespace detail {
// Returned by reference so that AddComponent can swap in its own object and put the outer one
// back, which keeps nested AddComponent calls in component constructors correct.
GameObject*& ConstructingOwner() {
    static GameObject* owner = nullptr;
    return owner;
}

std::vector<GameObject*> Subtree(GameObject& object) {
    std::vector<GameObject*> out{&object};
    for (size_t i = 0; i < out.size(); ++i) {
        // Children follow their parent; siblings keep their order.
        std::vector<GameObject*> kids;
        for (Transform* c : out[i]->transform().children()) {
            kids.push_back(&c->gameObject());
        }
        // Inserting right behind the parent gives pre-order: with R holding A and B, and A holding
        // C, the list grows from R to R, A, B and then R, A, C, B.
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(i) + 1, kids.begin(), kids.end());
    }
    return out;
}
}  // namespace detail

GameObject::GameObject(std::string name, std::uint64_t serial)
    : Object(std::move(name)), transform_(*this), serial_(serial) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    RequireMainThread("GameObject::Create");
    return Engine::Get().state().NewObject(std::move(name), parent);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    auto& state = Engine::Get().state();
    if (dying_ || !alive()) {
        Log::Error("AddComponent on '" + name() + "', which is being destroyed; refused");
        c.MarkDestroyed();
        state.graveyard.push_back(std::move(component));
        return;
    }
    components_.push_back(std::move(component));
    SceneRevision::Bump();
    state.Register(c);
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    for (const auto& c : components_) {
        if (c->alive()) {
            out.push_back(c.get());
        }
    }
    return out;
}

bool GameObject::Visit(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const {
    if (!includeInactive && !activeInHierarchy()) {
        // True means carry on: an inactive branch is skipped, but its siblings are still visited.
        return true;
    }
    if (!fn(*this)) {
        return false;
    }
    for (Transform* child : transform_.children()) {
        if (!child->gameObject().Visit(includeInactive, fn)) {
            return false;
        }
    }
    return true;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (!t->gameObject().activeSelf_) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    SceneRevision::Bump();
    if (alive()) {
        Engine::Get().state().ActiveChanged(*this, wasActive);
    }
}

void GameObject::DontDestroyOnLoad(GameObject& object) {
    object.transform().root().gameObject().persistent_ = true;
}

bool GameObject::persistent() const {
    const Transform* t = &transform_;
    while (t->parent()) {
        t = t->parent();
    }
    return t->gameObject().persistent_;
}

void GameObject::Destroy(GameObject& object) {
    if (!MainThreadOnly("GameObject::Destroy")) {
        return;
    }
    Engine::Get().state().QueueDestroy(object);
}

void GameObject::Destroy(Component& component) {
    if (!MainThreadOnly("GameObject::Destroy")) {
        return;
    }
    Engine::Get().state().QueueDestroy(component);
}

GameObject* GameObject::Find(std::string_view name) {
    for (const auto& o : Engine::Get().state().objects) {
        if (o->alive() && o->name() == name && o->activeInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
    RequireMainThread("Instantiate");
    // Opened before Create and closed on return, after the builder has run, or during unwinding if
    // the builder throws.
    BuildScope scope;
    GameObject& object = GameObject::Create({}, parent);
    if (prefab) {
        prefab(object);
    }
    return object;
}

BuildScope::BuildScope() {
    Engine::Get().state().OpenBuildScope();
}

BuildScope::~BuildScope() {
    // Looks the engine up again, so the engine that opened the scope must still be current here.
    Engine::Get().state().CloseBuildScope();
}

}  // namespace platform
