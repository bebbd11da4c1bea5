#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// An ordered list of listeners (button clicks, input-action phases, animation ends), invoked in
// the order they were added.
//
// Invoking walks a snapshot, so a listener may add or remove listeners (itself included) while the
// list runs: one added meanwhile waits for the next invocation, and one removed meanwhile is not
// called afterwards in this one, since its owner may already be gone. Exceptions are not caught by
// Invoke; callers that are an engine callback boundary use ForEach with their own guard.
template <typename... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    // Returns the id that removes this listener again (never 0).
    ListenerId AddListener(Callback callback) {
        const ListenerId id = ++lastId_;
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(callback), false}));
        return id;
    }

    // False when no listener has that id (already removed, or never added).
    bool RemoveListener(ListenerId id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }

    void RemoveAllListeners() {
        for (auto& e : entries_)
            e->removed = true;
        entries_.clear();
    }

    size_t ListenerCount() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    void Invoke(Args... args) const {
        ForEach([&](const Callback& callback) { callback(args...); });
    }

    // Calls call(callback) for each listener present when the walk starts and not removed since.
    template <typename F>
    void ForEach(F&& call) const {
        const auto snapshot = entries_;
        for (const auto& entry : snapshot) {
            if (!entry->removed)
                call(entry->callback);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Callback callback;
        bool removed;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId lastId_ = 0;
};

}  // namespace platform
