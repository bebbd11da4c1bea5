// Cost of handing actions to the main thread: the dispatcher's lock-free queue against a plain
// mutex-and-deque queue, with 1, 4 and 16 threads enqueueing while the main thread drains.

#include <benchmark/benchmark.h>

#include <atomic>
#include <barrier>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/Floor.h"
#include "mediation/MainThreadDispatcher.h"

namespace {

using Action = std::function<void()>;

class MutexDequeQueue {
public:
    void Push(Action action) {
        std::lock_guard lock(mutex_);
        actions_.push_back(std::move(action));
    }
    bool TryPop(Action& out) {
        std::lock_guard lock(mutex_);
        if (actions_.empty()) {
            return false;
        }
        out = std::move(actions_.front());
        actions_.pop_front();
        return true;
    }

private:
    std::mutex mutex_;
    std::deque<Action> actions_;
};

constexpr int kActionsPerThread = 4096;

// Each iteration: every producer enqueues kActionsPerThread actions while the benchmark's own thread
// (the "main thread") runs them as they arrive, until all have run.
template <typename Queue>
void BM_EnqueueAndDrain(benchmark::State& state) {
    const int producers = static_cast<int>(state.range(0));
    Queue queue;
    std::atomic<bool> stop{false};
    std::barrier start(producers + 1);
    long ran = 0;  // main thread only
    std::vector<std::thread> threads;
    for (int t = 0; t < producers; ++t) {
        threads.emplace_back([&] {
            for (;;) {
                start.arrive_and_wait();
                if (stop.load()) {
                    return;
                }
                for (int i = 0; i < kActionsPerThread; ++i) {
                    queue.Push([&ran] { ++ran; });
                }
            }
        });
    }

    const long perIteration = static_cast<long>(producers) * kActionsPerThread;
    for (auto _ : state) {
        const long target = ran + perIteration;
        start.arrive_and_wait();
        Action action;
        while (ran < target) {
            if (queue.TryPop(action)) {
                action();
            } else {
                std::this_thread::yield();
            }
        }
    }
    stop.store(true);
    start.arrive_and_wait();
    for (auto& th : threads) {
        th.join();
    }
    state.SetItemsProcessed(state.iterations() * perIteration);
}

void Args(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(4)->Arg(16)->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_EnqueueAndDrain<vora::detail::MpscQueue<Action>>)->Name("LockFreeQueue")->Apply(Args);
BENCHMARK(BM_EnqueueAndDrain<MutexDequeQueue>)->Name("MutexDequeQueue")->Apply(Args);

}  // namespace
