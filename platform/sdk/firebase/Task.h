#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/sdk/SdkHarness.h"

namespace platform::sdk::firebase {

// The result of one asynchronous Firebase call. The SDK completes it on its own thread; the caller reads
// it from any thread, or hands a continuation to ContinueWithOnMainThread, which runs on the main thread
// at the SDK harness's next drain (the frame's Input stage) once the task has completed. A task completes
// once: with a result, or faulted with the failure's text. A task whose SDK was reset before answering
// never completes, and its continuations never run. Copies share one state.
template <typename T>
class Task {
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    using Continuation = std::function<void(const Task<T>&)>;

    Task() : state_(std::make_shared<State>()) {}

    bool IsCompleted() const {
        std::lock_guard lock(state_->mutex);
        return state_->completed;
    }
    bool IsFaulted() const {
        std::lock_guard lock(state_->mutex);
        return state_->completed && state_->error.has_value();
    }
    // The failure's text; empty unless faulted.
    std::string Exception() const {
        std::lock_guard lock(state_->mutex);
        return state_->error.value_or(std::string());
    }
    // Throws std::runtime_error while not completed, and with the failure's text when faulted.
    template <typename U = T>
        requires(!std::is_void_v<U>)
    U Result() const {
        std::lock_guard lock(state_->mutex);
        if (!state_->completed) {
            throw std::runtime_error("task not completed");
        }
        if (state_->error) {
            throw std::runtime_error(*state_->error);
        }
        return *state_->result;
    }

    // Runs `continuation` on the main thread after completion (at once queued, when already completed).
    // Continuations run in the order they were given.
    void ContinueWithOnMainThread(Continuation continuation) const {
        std::unique_lock lock(state_->mutex);
        if (!state_->completed) {
            state_->continuations.push_back(std::move(continuation));
            return;
        }
        lock.unlock();
        Post(std::move(continuation));
    }

    // The SDK side: complete the task, once (later calls are ignored). Any thread.
    void SetResult(Stored result = Stored{}) const { Complete(std::move(result), std::nullopt); }
    void SetException(std::string error) const { Complete(std::nullopt, std::move(error)); }

private:
    struct State {
        std::mutex mutex;
        bool completed = false;
        std::optional<Stored> result;
        std::optional<std::string> error;
        std::vector<Continuation> continuations;
    };

    void Complete(std::optional<Stored> result, std::optional<std::string> error) const {
        std::vector<Continuation> waiting;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->completed) {
                return;
            }
            state_->completed = true;
            state_->result = std::move(result);
            state_->error = std::move(error);
            waiting.swap(state_->continuations);
        }
        for (auto& c : waiting) {
            Post(std::move(c));
        }
    }

    void Post(Continuation continuation) const {
        SdkHarness::PostToMainThread(
            [self = *this, continuation = std::move(continuation)] { continuation(self); });
    }

    std::shared_ptr<State> state_;
};

}  // namespace platform::sdk::firebase
