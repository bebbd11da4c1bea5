#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// The handle of one registration on a channel, a variable's event or another handler list.
// Unregisters when Unregister() is called or when the handle is destroyed, so a component
// that keeps it as a member cannot be called after it is gone. Outliving the list is harmless.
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
        if (auto remover = std::exchange(remover_, nullptr))
            remover();
    }
    // True while the handle still holds a registration it has not given up.
    bool active() const { return remover_ != nullptr; }

private:
    std::function<void()> remover_;
};

// An ordered list of handlers, invoked synchronously in registration order.
//
// Invoke walks a snapshot, so a handler may register or unregister handlers (itself
// included) while it runs: handlers added during an invocation wait for the next one, and a
// handler removed during an invocation is not called afterwards in it (its owner may already
// be tearing down). Exceptions from handlers are not caught here: they reach the raiser.
template <typename... Args>
class HandlerList {
public:
    using Handler = std::function<void(Args...)>;

    HandlerList() = default;
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    Subscription Add(Handler handler) {
        auto entry = std::make_shared<Entry>(Entry{std::move(handler), false});
        state_->entries.push_back(entry);
        std::weak_ptr<State> weakState = state_;
        std::weak_ptr<Entry> weakEntry = entry;
        return Subscription([weakState, weakEntry] {
            auto e = weakEntry.lock();
            if (!e)
                return;
            e->removed = true;
            if (auto s = weakState.lock()) {
                auto& v = s->entries;
                v.erase(std::remove(v.begin(), v.end(), e), v.end());
            }
        });
    }

    void Invoke(Args... args) const {
        const auto snapshot = state_->entries;
        for (const auto& entry : snapshot) {
            if (!entry->removed)
                entry->handler(args...);
        }
    }

    size_t size() const { return state_->entries.size(); }
    bool empty() const { return state_->entries.empty(); }

private:
    struct Entry {
        Handler handler;
        bool removed;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace platform
