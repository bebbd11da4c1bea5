#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/MainThread.h"
#include "platform/core/Object.h"

namespace platform {

// The handle of one registration on a listener list (a channel's handlers, a variable's
// events). Unregisters when Unregister() is called or when the handle is destroyed, so a
// component that keeps it as a member cannot be called after it is gone. Outliving the list is
// harmless.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> remover) : remover_(std::move(remover)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : remover_(std::exchange(other.remover_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Unregister();
            remover_ = std::exchange(other.remover_, nullptr);
        }
        return *this;
    }
    ~Subscription() { Unregister(); }

    void Unregister() {
        if (auto remover = std::exchange(remover_, nullptr)) {
            remover();
        }
    }
    // True while the handle still holds a registration it has not given up.
    bool active() const { return remover_ != nullptr; }

private:
    std::function<void()> remover_;
};

// An ordered list of listeners, invoked synchronously in the order they were added. Main
// thread only.
//
// Invoking walks a snapshot, so a listener may add or remove listeners (itself included) while
// the list runs: one added meanwhile waits for the next invocation, and one removed meanwhile
// is not called afterwards in this one, since its owner may already be gone. Invoke catches
// nothing: an exception reaches the caller. Callers that are an engine callback boundary walk
// the list with ForEach and guard each call themselves.
//
// A listener is removed by the id AddListener returned, by the Subscription that Subscribe
// returned, or, when it was bound to an operation of a target, by naming the same target and
// operation again. An engine object bound as a target is held by a weak handle and skipped
// once destroyed: lists on persistent assets outlive the scene components bound to them.
template <typename... Args>
class ListenerList {
public:
    using Callback = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;
    ~ListenerList() { RemoveAllListeners(); }

    // Returns the id that removes this listener again (never 0).
    ListenerId AddListener(Callback callback) { return Append(std::move(callback), Binding{}); }

    // Called only while the target object lives.
    template <typename T>
    ListenerId AddListener(Ref<T> target, Callback callback) {
        return Append(
            [target, callback = std::move(callback)](Args... args) {
                if (target.get() != nullptr) {
                    callback(args...);
                }
            },
            Binding{});
    }

    // Binds an operation of a target: event.AddListener(loader, &Loader::Activate). An operation
    // without parameters may be bound to a list with arguments; it is called without them.
    template <typename T, typename... MethodArgs>
    ListenerId AddListener(Ref<T> target, void (T::*method)(MethodArgs...)) {
        const Binding binding = Binding::Of(target.get(), method);
        return Append(
            [target, method](Args... args) {
                if (T* t = target.get()) {
                    Call(*t, method, args...);
                }
            },
            binding);
    }

    // An engine object is held as a weak handle (see above); any other target, a data asset that
    // lives for the process, is called directly.
    template <typename T, typename... MethodArgs>
    ListenerId AddListener(T& target, void (T::*method)(MethodArgs...)) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return AddListener(Ref<T>(target), method);
        } else {
            T* t = &target;
            return Append([t, method](Args... args) { Call(*t, method, args...); }, Binding::Of(t, method));
        }
    }

    // A registration that ends with its handle (see Subscription).
    Subscription Subscribe(Callback callback) {
        const ListenerId id = AddListener(std::move(callback));
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto state = weak.lock()) {
                Remove(*state, [id](const Entry& e) { return e.id == id; });
            }
        });
    }

    // False when no listener has that id (already removed, or never added).
    bool RemoveListener(ListenerId id) {
        return Remove(*state_, [id](const Entry& e) { return e.id == id; });
    }

    // Removes every binding of this operation to this target; false when there was none.
    template <typename T, typename... MethodArgs>
    bool RemoveListener(T& target, void (T::*method)(MethodArgs...)) {
        const Binding binding = Binding::Of(&target, method);
        return Remove(*state_, [&binding](const Entry& e) { return e.binding == binding; });
    }
    template <typename T, typename... MethodArgs>
    bool RemoveListener(Ref<T> target, void (T::*method)(MethodArgs...)) {
        T* t = target.get();
        return t != nullptr && RemoveListener(*t, method);
    }

    void RemoveAllListeners() {
        for (auto& e : state_->entries) {
            e->removed = true;
        }
        state_->entries.clear();
    }

    size_t ListenerCount() const { return state_->entries.size(); }
    bool empty() const { return state_->entries.empty(); }

    void Invoke(Args... args) const {
        ForEach([&](const Callback& callback) { callback(args...); });
    }

    // Calls call(callback) for each listener present when the walk starts and not removed since.
    // Main thread only: from another thread the walk is refused.
    template <typename F>
    void ForEach(F&& call) const {
        if (!MainThreadOnly("ListenerList::Invoke")) {
            return;
        }
        const auto snapshot = state_->entries;
        for (const auto& entry : snapshot) {
            if (!entry->removed) {
                call(entry->callback);
            }
        }
    }

private:
    // What a listener was bound to, for removal by target and operation. Operations of different
    // types never match; operations of one type compare as member pointers.
    struct Binding {
        const void* target = nullptr;
        const std::type_info* type = nullptr;
        std::shared_ptr<const void> method;
        bool (*same)(const void*, const void*) = nullptr;

        template <typename T, typename M>
        static Binding Of(const T* target, M method) {
            return Binding{target, &typeid(M), std::make_shared<const M>(method),
                           [](const void* a, const void* b) {
                               return *static_cast<const M*>(a) == *static_cast<const M*>(b);
                           }};
        }
        bool operator==(const Binding& other) const {
            return method != nullptr && other.method != nullptr && target == other.target &&
                   *type == *other.type && same(method.get(), other.method.get());
        }
    };
    struct Entry {
        ListenerId id;
        Callback callback;
        Binding binding;
        bool removed;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        ListenerId lastId = 0;
    };

    ListenerId Append(Callback callback, Binding binding) {
        const ListenerId id = ++state_->lastId;
        state_->entries.push_back(
            std::make_shared<Entry>(Entry{id, std::move(callback), std::move(binding), false}));
        return id;
    }

    template <typename Match>
    static bool Remove(State& state, Match&& match) {
        bool any = false;
        auto& v = state.entries;
        v.erase(std::remove_if(v.begin(), v.end(),
                               [&](const std::shared_ptr<Entry>& e) {
                                   if (!match(*e)) {
                                       return false;
                                   }
                                   e->removed = true;
                                   any = true;
                                   return true;
                               }),
                v.end());
        return any;
    }

    template <typename T, typename... MethodArgs>
    static void Call(T& target, void (T::*method)(MethodArgs...), Args... args) {
        if constexpr (sizeof...(MethodArgs) == 0) {
            ((void)args, ...);
            (target.*method)();
        } else {
            (target.*method)(args...);
        }
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace platform
