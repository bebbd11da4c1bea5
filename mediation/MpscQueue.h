#pragma once

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

namespace vora::detail {

// An unbounded first-in, first-out queue for many producing threads and one consuming thread: a linked
// list of nodes that producers append to with one atomic exchange on its tail.
//
// A push is wait-free: the producer takes a node, swaps it in as the new tail and then links the old
// tail to it. No producer ever waits for another, so one that is preempted half-way holds up nobody
// but the consumer, and only for what it pushed and what came after. The order of the queue is the
// order of the exchanges, so a push that returned before another push began is taken first.
//
// The consumer owns the head, a node whose value has been taken already (at first the stub inside the
// queue object); the next value is in the node after it. It reports empty when that node is not
// linked yet (its producer has swapped but not linked; the value, and those behind it, show up at a
// later call). It releases a node once it has moved past it: by then the producer that linked it in
// is done with it, and nobody else ever touches it.
//
// Memory is taken a chunk of kChunkNodes nodes at a time, by each producing thread for itself, so that
// producers neither call the allocator nor share cache lines at each push. A chunk's nodes are used
// once; the chunk is freed by whoever releases its last one (the consumer, or the producing thread
// giving back the nodes it never handed out when it ends). Chunks are not tied to one queue.
//
// The stub is part of the queue object, which keeps construction constant (the dispatcher's queue is a
// static that is initialised before anything runs).
template <typename T>
class MpscQueue {
public:
    static constexpr std::uint32_t kChunkNodes = 64;

    constexpr MpscQueue() noexcept : tail_(&stub_), head_(&stub_) {}
    MpscQueue(const MpscQueue&) = delete;
    MpscQueue& operator=(const MpscQueue&) = delete;
    // With no producer running.
    ~MpscQueue() {
        T discard;
        while (TryPop(discard)) {
        }
        Release(head_);
    }

    // Any thread.
    void Push(T value) {
        Node* node = LocalSupply().Take();
        ::new (static_cast<void*>(node->storage)) T(std::move(value));
        Node* previous = tail_.exchange(node, std::memory_order_acq_rel);
        previous->next.store(node, std::memory_order_release);  // last touch of the old tail
    }

    // The consuming thread only.
    bool TryPop(T& out) {
        Node* next = head_->next.load(std::memory_order_acquire);
        if (next == nullptr) {
            return false;
        }
        T* value = std::launder(reinterpret_cast<T*>(next->storage));
        out = std::move(*value);
        value->~T();
        Release(head_);
        head_ = next;
        return true;
    }

private:
    struct Chunk;
    // A node holds a value from its push until it is taken; the head (and the stub) holds none.
    struct Node {
        std::atomic<Node*> next{nullptr};
        Chunk* chunk = nullptr;  // none for the stub
        alignas(T) unsigned char storage[sizeof(T)]{};
    };
    struct Chunk {
        Chunk() {
            for (Node& node : nodes) {
                node.chunk = this;
            }
        }
        Node nodes[kChunkNodes];
        std::atomic<std::uint32_t> released{0};
    };

    static void ReleaseNodes(Chunk* chunk, std::uint32_t count) {
        if (chunk->released.fetch_add(count, std::memory_order_acq_rel) + count == kChunkNodes) {
            delete chunk;
        }
    }

    // The chunk a producing thread hands its nodes out from.
    struct Supply {
        Chunk* chunk = nullptr;
        std::uint32_t taken = 0;

        Node* Take() {
            if (chunk == nullptr) {
                chunk = new Chunk;
                taken = 0;
            }
            Node* node = &chunk->nodes[taken++];
            if (taken == kChunkNodes) {
                chunk = nullptr;  // all handed out: the chunk is the consumer's to free now
            }
            return node;
        }
        ~Supply() {
            if (chunk != nullptr) {
                ReleaseNodes(chunk, kChunkNodes - taken);
            }
        }
    };

    static Supply& LocalSupply() {
        thread_local Supply supply;
        return supply;
    }

    void Release(Node* node) {
        if (node != &stub_) {
            ReleaseNodes(node->chunk, 1);
        }
    }

    Node stub_;
    alignas(64) std::atomic<Node*> tail_;  // producers' end
    alignas(64) Node* head_;               // consumer's end
};

}  // namespace vora::detail
