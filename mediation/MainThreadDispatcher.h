#pragma once

#include <functional>
#include <source_location>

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
//
// Threads: Enqueue is the one call that any thread may make. The dispatcher itself is an engine
// object, so only the main thread creates it: the app does so at start-up (Create), before any SDK
// starts; another thread's Enqueue only puts its action in the queue (never creating anything, never
// looking at the engine), and the action runs at the dispatcher's next pass.
class MainThreadDispatcher : public platform::Component {
public:
    using Action = std::function<void()>;

    // Creates the dispatcher's object if there is no live dispatcher. Main thread only (refused
    // elsewhere in debug builds); does nothing while no engine exists.
    static void Create();

    // Queues the action; never runs it, not even on the main thread. On the main thread it also
    // creates the dispatcher when there is none (or it was destroyed). 'from' names the caller in the
    // trace.
    static void Enqueue(Action action, std::source_location from = std::source_location::current());

    // The per-frame pass. An action that throws ends the pass; the engine logs the failure and the
    // actions behind it run at the next pass. An empty action is skipped.
    void Update() override;
    void OnDestroy() override;

    static constexpr const char* kObjectName = "MainThreadDispatcherObject";

private:
    // Shared by all threads; outlives every dispatcher object and engine.
    static constinit inline detail::NeverDestroyed<detail::MpscQueue<Action>> _mainThreadActions;
    // The live dispatcher, or none; main thread only. The handle tells a destroyed one.
    static inline platform::Ref<MainThreadDispatcher> _instance;
    // Queued actions are dropped by the process reset (a test starts with an empty queue).
    static const bool resetRegistered_;
};

}  // namespace vora
