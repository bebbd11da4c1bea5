#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/MainThread.h"
#include "platform/core/Object.h"

namespace platform {

// A list of callbacks that the content binds (a scene builder, or the asset database), run
// synchronously in binding order by Invoke. Nothing is caught: an exception reaches the
// caller, and the engine's callback boundary above it logs it.
//
// A callback bound to a target object is skipped once the target has been destroyed: events
// of persistent assets outlive the scene components they were bound to.
template <typename... Args>
class SceneEvent {
public:
    using Callback = std::function<void(Args...)>;

    SceneEvent() = default;
    SceneEvent(const SceneEvent&) = delete;
    SceneEvent& operator=(const SceneEvent&) = delete;

    void AddListener(Callback callback) { callbacks_.push_back(std::move(callback)); }

    template <typename T>
    void AddListener(Ref<T> target, Callback callback) {
        callbacks_.push_back([target, callback = std::move(callback)](Args... args) {
            if (target.get() != nullptr)
                callback(args...);
        });
    }

    // Binds an operation of a target: event.AddListener(loader, &LoadNextSceneAsync::ActivateLoadedScene).
    // An operation without parameters may be bound to an event with arguments; it is called
    // without them. An engine object is held by a weak handle and skipped once destroyed; any
    // other target (a data asset, which lives for the process) is called directly.
    template <typename T, typename... MethodArgs>
    void AddListener(Ref<T> target, void (T::*method)(MethodArgs...)) {
        callbacks_.push_back([target, method](Args... args) {
            if (T* t = target.get())
                Call(*t, method, args...);
        });
    }

    template <typename T, typename... MethodArgs>
    void AddListener(T& target, void (T::*method)(MethodArgs...)) {
        if constexpr (std::is_base_of_v<Object, T>) {
            AddListener(Ref<T>(target), method);
        } else {
            T* t = &target;
            callbacks_.push_back([t, method](Args... args) { Call(*t, method, args...); });
        }
    }

    void RemoveAllListeners() { callbacks_.clear(); }
    size_t ListenerCount() const { return callbacks_.size(); }

    // Main thread only.
    void Invoke(Args... args) const {
        if (!MainThreadOnly("SceneEvent::Invoke"))
            return;
        // A snapshot: a callback may bind or clear callbacks of this event while it runs.
        const auto snapshot = callbacks_;
        for (const auto& callback : snapshot)
            callback(args...);
    }

private:
    template <typename T, typename... MethodArgs>
    static void Call(T& target, void (T::*method)(MethodArgs...), Args... args) {
        if constexpr (sizeof...(MethodArgs) == 0) {
            ((void)args, ...);
            (target.*method)();
        } else {
            (target.*method)(args...);
        }
    }

    std::vector<Callback> callbacks_;
};

}  // namespace platform
