#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vora {

namespace detail {

// A first-in, first-out queue for many producing threads and one consuming thread (a Vyukov-style
// linked queue). Producers take no lock: one atomic exchange links a node in. The consumer takes no
// lock either. The order is that of the producers' exchanges, so a push that returned before another
// push began is taken first.
//
// A push that has made its exchange but not yet linked its predecessor hides itself and every later
// node from the consumer until it finishes; TryPop then reports empty, and the nodes show up at a
// later call.
template <typename T>
class MpscQueue {
    struct NodeBase {
        std::atomic<NodeBase*> next{nullptr};
    };
    struct Node : NodeBase {
        explicit Node(T v) : value(std::move(v)) {}
        T value;
    };

public:
    constexpr MpscQueue() noexcept : head_(&stub_), tail_(&stub_) {}
    MpscQueue(const MpscQueue&) = delete;
    MpscQueue& operator=(const MpscQueue&) = delete;
    ~MpscQueue() {
        T discard;
        while (TryPop(discard)) {
        }
        Release(tail_);
    }

    // Any thread.
    void Push(T value) {
        auto* node = new Node(std::move(value));
        NodeBase* prev = head_.exchange(node, std::memory_order_acq_rel);
        prev->next.store(node, std::memory_order_release);
    }

    // The consuming thread only. The taken node becomes the queue's new sentinel; the old one is freed.
    bool TryPop(T& out) {
        NodeBase* tail = tail_;
        NodeBase* next = tail->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return false;
        out = std::move(static_cast<Node*>(next)->value);
        tail_ = next;
        Release(tail);
        return true;
    }

private:
    void Release(NodeBase* node) {
        if (node != &stub_)
            delete static_cast<Node*>(node);
    }

    NodeBase stub_;
    alignas(64) std::atomic<NodeBase*> head_;  // producers' end, kept off the consumer's cache line
    alignas(64) NodeBase* tail_;               // consumer's end
};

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
