#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MainThread.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

namespace detail {
struct EngineState;
}

namespace detail {
// The object whose AddComponent is constructing a component (read by Component's constructor).
GameObject*& ConstructingOwner();
}  // namespace detail

// An object of the scene: name, active flag, tag, transform, components. Created with Create (or
// Instantiate) and owned by the current Engine; refer to it with Ref<GameObject> (ref()) across frames.
class GameObject final : public Object {
public:
    static GameObject& Create(std::string name, Transform* parent = nullptr);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Ref<GameObject> ref() { return Ref<GameObject>(*this); }

    // Constructs the component on this object. Outside a build scope, on an object active in the
    // hierarchy, its Awake then OnEnable run before this returns. On an object that is being destroyed
    // (from its OnDisable or OnDestroy) the call is refused with an error: the component is made dead,
    // gets no callback and its handles report destroyed (the reference stays valid to the frame's end).
    // Main thread only.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
        RequireMainThread("GameObject::AddComponent");
        GameObject*& owner = detail::ConstructingOwner();
        GameObject* const outer = std::exchange(owner, this);
        std::unique_ptr<T> made;
        try {
            made = std::make_unique<T>(std::forward<Args>(args)...);
        } catch (...) {
            owner = outer;
            throw;
        }
        owner = outer;
        T& component = *made;
        Attach(std::move(made));
        return component;
    }

    // Components not yet destroyed (one pending destruction still counts until the end of the frame).
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->alive()) {
                if (T* t = dynamic_cast<T*>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (c->alive()) {
                if (T* t = dynamic_cast<T*>(c.get())) {
                    found.push_back(t);
                }
            }
        }
        return found;
    }
    // This object first, then its descendants depth first in sibling order; inactive objects are
    // skipped unless includeInactive.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Visit(includeInactive, [&](const GameObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        Visit(includeInactive, [&](const GameObject& o) {
            for (T* t : o.GetComponents<T>()) {
                found.push_back(t);
            }
            return true;
        });
        return found;
    }
    // This object first, then its ancestors up to the root; inactive objects are skipped unless
    // includeInactive.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject& o = t->gameObject();
            if (!includeInactive && !o.activeInHierarchy()) {
                continue;
            }
            if (T* found = o.GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    // Every component in creation order (destroyed ones left out).
    std::vector<Component*> components() const;

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;

    // Survives scene loads; applies to the object's whole hierarchy (its root is marked).
    static void DontDestroyOnLoad(GameObject& object);
    bool persistent() const;

    // Deferred to the end of the current frame (or of the next one, outside a frame): the object and
    // its descendants get OnDisable then OnDestroy; their Refs report destroyed afterwards. Destroying
    // twice is harmless.
    static void Destroy(GameObject& object);
    static void Destroy(Component& component);
    bool destroyPending() const { return destroyPending_; }

    // The first active object of that name, in creation order, or nullptr.
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

private:
    friend class Engine;
    friend struct detail::EngineState;
    friend class Transform;
    friend class Component;

    GameObject(std::string name, std::uint64_t serial);
    void Attach(std::unique_ptr<Component> component);
    // Visits this object and its descendants (pre-order) while fn returns true.
    bool Visit(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const;

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool persistent_ = false;
    bool destroyPending_ = false;
    bool dying_ = false;    // its destroy callbacks are running: no new components
    std::uint64_t serial_;  // creation order
};

// Shows or hides an object a scene may have left unwired or already destroyed; either is no error.
inline void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) {
        o->SetActive(active);
    }
}

// A template for objects: the builder adds components, sets fields and pose, creates children.
using Prefab = std::function<void(GameObject&)>;

// Creates an object (under parent, local pose as the builder sets it) and runs the prefab's builder
// inside a build scope, so that Awake/OnEnable run after the builder has set everything.
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);

// While a build scope is open (scene build, prefab instantiation), Awake/OnEnable of new components
// wait; they run, in creation order, when the outermost scope closes.
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace platform
