#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "mediation/MpscQueue.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vora {

namespace detail {

// Holds a static that is never destroyed, so that threads still running at exit can use it.
template <typename T>
union NeverDestroyed {
    constexpr NeverDestroyed() : value() {}
    ~NeverDestroyed() {}
    T* operator->() { return &value; }
    T value;
};

}  // namespace detail

// Hands work from any thread to the main thread. Once per frame, in its Update, the dispatcher runs
// every queued action in the order the Enqueue calls made it into the queue, until the queue is empty,
// including actions queued while the pass runs. It lives on a persistent object it creates for itself.
class MainThreadDispatcher : public platform::Component {
public:
    using Action = std::function<void()>;

    // Queues the action; never runs it, not even on the main thread. Creates the dispatcher when there
    // is none (or it was destroyed), which only the main thread may do: called from another thread
    // while there is no live dispatcher, the action just waits in the queue for the next one.
    static void Enqueue(Action action);

    // The per-frame pass. An action that throws ends the pass; the engine logs the failure and the
    // actions behind it run at the next pass. An empty action is skipped.
    void Update() override;
    void OnDestroy() override;

    static constexpr const char* kObjectName = "MainThreadDispatcherObject";

private:
    static void EnsureInstance();

    // Shared by all threads; outlives every dispatcher object and engine.
    static constinit inline detail::NeverDestroyed<detail::MpscQueue<Action>> _mainThreadActions;
    // The live dispatcher, or none. Used on the main thread; atomic so that no other thread can ever
    // see it torn.
    static inline std::atomic<MainThreadDispatcher*> _instance{nullptr};
    // The same dispatcher as a handle, to tell a destroyed one; main thread only.
    static inline platform::Ref<MainThreadDispatcher> instanceRef_;
    // The thread that created the first dispatcher: the engine's main thread.
    static inline std::atomic<std::thread::id> mainThread_{};
};

}  // namespace vora
