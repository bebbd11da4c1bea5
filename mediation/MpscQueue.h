#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <thread>
#include <utility>

namespace vora::detail {

// An unbounded first-in, first-out queue for many producing threads and one consuming thread. Values
// live in blocks of kBlockSize slots, so memory is taken once per block rather than once per value.
//
// Producers take a slot with a single fetch_add on one word that holds both the current block and the
// next free index in it, so finding the block and claiming the slot are one atomic step: a producer
// never dereferences a block it has not got a slot (or the duty to link the successor) in. The order of
// the queue is the order of those fetch_adds, so a push that returned before another push began is
// taken first. A producer fills its slot and then raises the slot's ready flag.
//
// The producer whose claim lands one past the end links in the next block (prepared beforehand by the
// producer of slot 0, so that the switch is short) and then marks the full block done. Producers whose
// claims land further past the end touch nothing but the word; they wait for the switch and claim again.
// That wait, a few instructions long unless the switching thread is preempted, is the only one in the
// queue; the consumer never waits and takes no lock.
//
// The consumer reads slots in order and reports empty at a slot that is not ready yet (its producer has
// claimed but not finished; the value, and those behind it, show up at a later call). It frees a block
// once it has taken every slot of it and the block is done: by then every producer that ever held a
// slot of it has published, and the one that switched blocks has finished, so nobody touches it again.
//
// The first block is part of the queue object, which keeps construction constant (the dispatcher's
// queue is a static that is initialised before anything runs).
template <typename T, std::uint32_t BlockSize = 512>
class MpscQueue {
    static_assert(sizeof(void*) == 8, "the claim word packs a 64-bit address");

public:
    static_assert(BlockSize >= 1 && BlockSize < 1024 * 32);
    static constexpr std::uint32_t kBlockSize = BlockSize;

    constexpr MpscQueue() noexcept = default;
    MpscQueue(const MpscQueue&) = delete;
    MpscQueue& operator=(const MpscQueue&) = delete;
    // With no producer running.
    ~MpscQueue() {
        T discard;
        while (TryPop(discard)) {
        }
        // Left: the block the consumer is in, and the one prepared after it.
        for (Block* block = head_; block != nullptr;) {
            Block* next = block->next.load(std::memory_order_acquire);
            Release(block);
            block = next;
        }
    }

    // Any thread.
    void Push(T value) {
        std::uint64_t word = tail_.fetch_add(kOneClaim, std::memory_order_acq_rel);
        for (;;) {
            Block* block = BlockOf(word);
            const std::uint64_t index = word >> kIndexShift;
            if (index < kBlockSize) {
                if (index == 0) {
                    Prepare(block);
                }
                Slot& slot = block->slots[index];
                ::new (static_cast<void*>(slot.storage)) T(std::move(value));
                slot.ready.store(true, std::memory_order_release);  // last touch of the block
                return;
            }
            if (index == kBlockSize) {
                Switch(block);
            }
            // The block is full: wait while a switch is under way (without touching the block, which
            // may be gone by now), then claim again. An index of exactly kBlockSize means the block is
            // full but the switch is still unclaimed, so that is no reason to wait: the next claim may
            // be the one that gets it.
            for (int spins = 0; (tail_.load(std::memory_order_relaxed) >> kIndexShift) > kBlockSize;
                 ++spins) {
                if (spins >= kSpinsBeforeYield) {
                    std::this_thread::yield();
                }
            }
            word = tail_.fetch_add(kOneClaim, std::memory_order_acq_rel);
        }
    }

    // The consuming thread only.
    bool TryPop(T& out) {
        if (index_ == kBlockSize) {
            if (!head_->done.load(std::memory_order_acquire)) {
                return false;  // the switch to the next block is still under way
            }
            Block* next = head_->next.load(std::memory_order_acquire);
            Release(head_);
            head_ = next;
            index_ = 0;
        }
        Slot& slot = head_->slots[index_];
        if (!slot.ready.load(std::memory_order_acquire)) {
            return false;
        }
        T* value = std::launder(reinterpret_cast<T*>(slot.storage));
        out = std::move(*value);
        value->~T();
        ++index_;
        return true;
    }

private:
    struct Slot {
        std::atomic<bool> ready{false};
        alignas(T) unsigned char storage[sizeof(T)]{};
    };
    struct alignas(64) Block {
        Slot slots[kBlockSize];
        alignas(64) std::atomic<Block*> next{nullptr};
        std::atomic<bool> done{false};
    };

    // The word: the index claimed next in the high bits, the block's address in the low bits (user
    // addresses fit in 48 bits); address bits 0 stand for the first block, held inline, because its
    // address is no constant. Claims past the end pile up in the index bits only while a switch is
    // under way, at most one per producer, so the 16 bits cannot overflow into the address.
    static constexpr int kIndexShift = 48;
    static constexpr std::uint64_t kOneClaim = std::uint64_t{1} << kIndexShift;
    static constexpr std::uint64_t kAddressMask = (std::uint64_t{1} << kIndexShift) - 1;
    static constexpr int kSpinsBeforeYield = 64;

    Block* BlockOf(std::uint64_t word) {
        const std::uint64_t address = word & kAddressMask;
        return address == 0 ? &first_ : reinterpret_cast<Block*>(static_cast<std::uintptr_t>(address));
    }

    // Done by the producer of slot 0, before it publishes: the consumer cannot free the block before it
    // has taken that slot. Either this or the switch installs the successor, whichever comes first.
    static void Prepare(Block* block) {
        if (block->next.load(std::memory_order_acquire) != nullptr) {
            return;
        }
        auto fresh = std::make_unique<Block>();
        if ((reinterpret_cast<std::uintptr_t>(fresh.get()) & ~kAddressMask) != 0) {
            std::terminate();  // an address the word cannot hold; never seen on 48-bit address spaces
        }
        Block* expected = nullptr;
        if (block->next.compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) {
            fresh.release();
        }
    }

    // Done by the producer whose claim went one past the end, once per block.
    void Switch(Block* block) {
        Prepare(block);  // normally a no-op: slot 0's producer has done it
        Block* next = block->next.load(std::memory_order_acquire);
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(next));
        tail_.store(address, std::memory_order_release);
        block->done.store(true, std::memory_order_release);  // last touch of the block
    }

    void Release(Block* block) {
        if (block != &first_) {
            delete block;
        }
    }

    Block first_;
    alignas(64) std::atomic<std::uint64_t> tail_{0};  // producers' end
    alignas(64) Block* head_ = &first_;               // consumer's end
    std::uint32_t index_ = 0;
};

}  // namespace vora::detail
