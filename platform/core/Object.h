#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/MainThread.h"

namespace platform {

namespace detail {
// Shared between an object and every handle to it; outlives the object so that a handle can tell
// "destroyed" from "never set".
struct LifeToken {
    bool alive = true;
};
}  // namespace detail

// Base of everything the engine creates and destroys (game objects and components).
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

    // False once the engine has destroyed the object (the OnDestroy stage has run); the memory stays
    // valid until the end of that frame.
    bool alive() const { return token_->alive; }
    const std::shared_ptr<const detail::LifeToken>& lifeToken() const { return constToken_; }

protected:
    Object() : Object(std::string{}) {}
    explicit Object(std::string name);
    void MarkDestroyed() { token_->alive = false; }

private:
    std::string name_;
    std::shared_ptr<detail::LifeToken> token_;
    std::shared_ptr<const detail::LifeToken> constToken_;
};

// A weak handle to an engine object. get() is nullptr once the target was destroyed; destroyed()
// says so explicitly. A default-constructed Ref refers to nothing: it is "none", not "destroyed".
// T may be incomplete where a Ref is only declared or copied.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}                                      // NOLINT: a null literal is "none"
    Ref(T& target) : ptr_(&target), token_(LifeOf(&target)) {}  // NOLINT: implicit on purpose
    Ref(T* target) : ptr_(target), token_(target ? LifeOf(target) : nullptr) {}  // NOLINT
    template <typename U>
        requires std::convertible_to<U*, T*>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_) {}  // NOLINT

    // Main thread only: another thread is refused (null) in debug builds.
    T* get() const {
        if (!MainThreadOnly("Ref::get")) {
            return nullptr;
        }
        return token_ && token_->alive ? ptr_ : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    bool destroyed() const { return token_ && !token_->alive; }
    bool none() const { return !token_; }
    void Reset() { *this = Ref(); }

    // The same target (a destroyed target still equals itself); two "none" handles are equal.
    friend bool operator==(const Ref& a, const Ref& b) { return a.ptr_ == b.ptr_ && a.token_ == b.token_; }

    // A handle of another type to the same target when it is one (dynamic_cast), else "none".
    template <typename U>
    Ref<U> As() const {
        if (U* u = dynamic_cast<U*>(get())) {
            return Ref<U>(u);
        }
        return Ref<U>();
    }

private:
    template <typename U>
    friend class Ref;

    template <typename U>
    static std::shared_ptr<const detail::LifeToken> LifeOf(U* target) {
        return static_cast<const Object*>(target)->lifeToken();
    }

    T* ptr_ = nullptr;
    std::shared_ptr<const detail::LifeToken> token_;
};

}  // namespace platform
