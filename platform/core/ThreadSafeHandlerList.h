#pragma once

#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

namespace detail {

// A shared pointer that threads load and compare-and-swap. The lock guards only the copying of the
// pointer itself (no caller code runs under it); it stands in for std::atomic<std::shared_ptr>, whose
// lock-bit implementation in this standard library ThreadSanitizer cannot follow.
template <typename T>
class SharedPtrCell {
public:
    explicit SharedPtrCell(std::shared_ptr<T> value) : value_(std::move(value)) {}

    std::shared_ptr<T> load() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    // Installs `desired` when the cell still holds `expected`; else loads the current value into it.
    bool compare_exchange(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        std::shared_ptr<T> previous;  // released outside the lock
        std::lock_guard lock(mutex_);
        if (value_ != expected) {
            expected = value_;
            return false;
        }
        previous = std::exchange(value_, std::move(desired));
        return true;
    }
    std::shared_ptr<T> exchange(std::shared_ptr<T> desired) {
        std::lock_guard lock(mutex_);
        return std::exchange(value_, std::move(desired));
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> value_;
};

}  // namespace detail

// How a raise treats the entries removed after it loaded its snapshot (by a handler of that raise or by
// another thread).
enum class RaisePolicy {
    // Skipped from their removal on: the SDK callback lists, whose owners leave and expect no more calls.
    SkipRemoved,
    // Still called: the raise calls exactly the list it loaded (the ad events hub).
    SnapshotRaises,
};

// A list of handlers that any thread may subscribe to, unsubscribe from and raise, for the lists that
// other threads touch (SDK callbacks, the ad events hub). Every change builds a new list and installs it
// by compare-and-swap (retrying on a list changed meanwhile); a raise walks the list it loaded, so no lock is
// held while handlers run and a handler may subscribe or unsubscribe (itself or others) from inside a raise.
//
//  - Subscribe returns a token; Unsubscribe(token) removes that entry.
//  - A free function or a (target, member function) pair is also its own identity, and so is the key
//    given to SubscribeAs: unsubscribing with an equal one removes the last equal entry, so subscribing
//    the same one twice needs two removals.
//  - A raise calls the entries of its snapshot in subscription order; an entry removed meanwhile is
//    skipped or called as the policy says. A raise already running on another thread may still be inside
//    a handler when Unsubscribe returns; an owner that goes away must wait for its own callbacks to finish
//    by other means.
//  - Exceptions from handlers are not caught: they reach the raiser and end that raise.
template <RaisePolicy Policy, typename... Args>
class BasicThreadSafeHandlerList {
public:
    using Token = std::uint64_t;
    using Handler = std::function<void(Args...)>;
    static constexpr Token kNoToken = 0;

    BasicThreadSafeHandlerList() = default;
    BasicThreadSafeHandlerList(const BasicThreadSafeHandlerList&) = delete;
    BasicThreadSafeHandlerList& operator=(const BasicThreadSafeHandlerList&) = delete;

    // A handler without identity: removable by its token only. An empty handler is not added.
    Token Subscribe(Handler handler) {
        if (!handler) {
            return kNoToken;
        }
        return Install(std::move(handler), nullptr);
    }

    // A template so that a lambda without captures is taken as a plain handler, not as a function.
    template <typename F>
        requires std::is_same_v<F, void (*)(Args...)>
    Token Subscribe(F function) {
        if (function == nullptr) {
            return kNoToken;
        }
        return Install(function, std::make_unique<FreeIdentity>(function));
    }

    template <typename T>
    Token Subscribe(T* target, void (T::*method)(Args...)) {
        if (target == nullptr || method == nullptr) {
            return kNoToken;
        }
        return Install([target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); },
                       std::make_unique<MemberIdentity<T>>(target, method));
    }

    // A handler whose identity is `key`: equal keys are the same handler. An empty handler is not added.
    template <typename Key>
        requires std::equality_comparable<Key>
    Token SubscribeAs(const Key& key, Handler handler) {
        if (!handler) {
            return kNoToken;
        }
        return Install(std::move(handler), std::make_unique<KeyIdentity<Key>>(key));
    }

    // Each returns whether an entry was removed.
    bool Unsubscribe(Token token) {
        if (token == kNoToken) {
            return false;
        }
        return Remove([token](const Entry& e) { return e.token == token; });
    }

    bool Unsubscribe(void (*function)(Args...)) {
        const FreeIdentity key(function);
        return Remove([&key](const Entry& e) { return e.identity && e.identity->Equals(key); });
    }

    template <typename T>
    bool Unsubscribe(T* target, void (T::*method)(Args...)) {
        const MemberIdentity<T> key(target, method);
        return Remove([&key](const Entry& e) { return e.identity && e.identity->Equals(key); });
    }

    template <typename Key>
        requires std::equality_comparable<Key> bool
    UnsubscribeAs(const Key& key) {
        const KeyIdentity<Key> identity(key);
        return Remove([&identity](const Entry& e) { return e.identity && e.identity->Equals(identity); });
    }

    void Clear() {
        auto old = list_.exchange(std::make_shared<const List>());
        for (const auto& e : *old) {
            e->removed.store(true, std::memory_order_release);
        }
    }

    void Raise(Args... args) const {
        const auto snapshot = list_.load();
        for (const auto& e : *snapshot) {
            if constexpr (Policy == RaisePolicy::SkipRemoved) {
                if (e->removed.load(std::memory_order_acquire)) {
                    continue;
                }
            }
            e->handler(args...);
        }
    }

    std::size_t size() const { return list_.load()->size(); }
    bool empty() const { return size() == 0; }

private:
    struct Identity {
        virtual ~Identity() = default;
        virtual bool Equals(const Identity& other) const = 0;
    };
    struct FreeIdentity final : Identity {
        explicit FreeIdentity(void (*f)(Args...)) : function(f) {}
        bool Equals(const Identity& other) const override {
            const auto* o = dynamic_cast<const FreeIdentity*>(&other);
            return o != nullptr && o->function == function;
        }
        void (*function)(Args...);
    };
    // Member function pointers only compare within one type, hence one identity type per target type.
    template <typename T>
    struct MemberIdentity final : Identity {
        MemberIdentity(T* t, void (T::*m)(Args...)) : target(t), method(m) {}
        bool Equals(const Identity& other) const override {
            const auto* o = dynamic_cast<const MemberIdentity*>(&other);
            return o != nullptr && o->target == target && o->method == method;
        }
        T* target;
        void (T::*method)(Args...);
    };
    template <typename Key>
    struct KeyIdentity final : Identity {
        explicit KeyIdentity(const Key& k) : key(k) {}
        bool Equals(const Identity& other) const override {
            const auto* o = dynamic_cast<const KeyIdentity*>(&other);
            return o != nullptr && o->key == key;
        }
        Key key;
    };
    struct Entry {
        Handler handler;
        std::unique_ptr<Identity> identity;
        Token token = kNoToken;
        std::atomic<bool> removed{false};
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    Token Install(Handler handler, std::unique_ptr<Identity> identity) {
        auto entry = std::make_shared<Entry>();
        entry->handler = std::move(handler);
        entry->identity = std::move(identity);
        entry->token = nextToken_.fetch_add(1, std::memory_order_relaxed);
        auto old = list_.load();
        std::shared_ptr<const List> updated;
        do {
            auto copy = std::make_shared<List>(*old);
            copy->push_back(entry);
            updated = std::move(copy);
        } while (!list_.compare_exchange(old, updated));
        return entry->token;
    }

    // Removes the last entry that matches; the entry is flagged once its removal is installed, so that
    // raises still walking an older snapshot skip it from then on.
    template <typename Match>
    bool Remove(Match match) {
        auto old = list_.load();
        for (;;) {
            std::ptrdiff_t found = -1;
            for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(old->size()) - 1; i >= 0; --i) {
                if (match(*(*old)[static_cast<std::size_t>(i)])) {
                    found = i;
                    break;
                }
            }
            if (found < 0) {
                return false;
            }
            auto copy = std::make_shared<List>(*old);
            auto removed = (*copy)[static_cast<std::size_t>(found)];
            copy->erase(copy->begin() + found);
            std::shared_ptr<const List> updated = std::move(copy);
            if (list_.compare_exchange(old, updated)) {
                removed->removed.store(true, std::memory_order_release);
                return true;
            }
        }
    }

    detail::SharedPtrCell<const List> list_{std::make_shared<const List>()};
    std::atomic<Token> nextToken_{1};
};

// The SDK callback lists' kind: a removed handler is not called again, even by a raise underway.
template <typename... Args>
using ThreadSafeHandlerList = BasicThreadSafeHandlerList<RaisePolicy::SkipRemoved, Args...>;

}  // namespace platform
