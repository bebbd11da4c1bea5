/*
 * Keeps one process-wide state for the simulated SDKs: a registry, a clock, a sequence counter and
 * a main-thread queue. In stepped mode the frame hook moves the clock to the frame time, and
 * AdvanceTo repeatedly picks the smallest (due time, sequence) key over the registered SDKs, hands
 * that answer to its worker and waits. In free mode the workers time themselves by SdkClock.
 * Answers meant for the main thread land in mainQueue, which DrainMainThread empties. The registry
 * and the queue have separate locks, and neither is held while an answer or item runs.
 */
#include "platform/sdk/SdkHarness.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/sdk/SimulatedSdk.h"

namespace platform::sdk {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct State {
    std::mutex mutex;  // the registry and the mode
    std::vector<SimulatedSdk*> sdks;
    bool running = false;
    SdkMode mode = SdkMode::Stepped;
    std::uint64_t seed = 0;

    // Read by SdkClock from any thread.
    std::atomic<bool> freeClock{false};
    std::atomic<SteadyClock::rep> freeStart{0};
    std::atomic<double> steppedNow{0.0};
    // Orders answers due at the same time; Start sets it back to 0 so that runs number their
    // answers alike.
    std::atomic<std::uint64_t> sequence{0};

    std::mutex mainMutex;
    std::deque<std::function<void()>> mainQueue;
};

State& S() {
    static auto* state = new State();  // never destroyed: SDK threads may outlive statics
    return *state;
}

// Returns a copy, so that callers can loop without the registry's lock, which Register needs when
// an answer creates an SDK.
std::vector<SimulatedSdk*> Sdks() {
    std::lock_guard lock(S().mutex);
    return S().sdks;
}

}  // namespace

double SdkClock::Now() {
    State& s = S();
    if (s.freeClock.load()) {
        const auto start = SteadyClock::time_point(SteadyClock::duration(s.freeStart.load()));
        return std::chrono::duration<double>(SteadyClock::now() - start).count();
    }
    return s.steppedNow.load();
}

void SdkHarness::Start(SdkMode mode, std::uint64_t seed) {
    Stop();
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        s.running = true;
        s.mode = mode;
        s.seed = seed;
        s.steppedNow.store(0.0);
        // Stored before freeClock, so a reader that sees the switch to free mode also sees this
        // run's start.
        s.freeStart.store(SteadyClock::now().time_since_epoch().count());
        s.freeClock.store(mode == SdkMode::Free);
        s.sequence.store(0);
    }
    // Workers are started outside the registry's lock: an answer may create (register) another SDK.
    for (SimulatedSdk* sdk : Sdks()) {
        // Answers scheduled while stopped carry due times of the old clock, so they go before the
        // new worker can see them.
        sdk->DropPending();
        sdk->Reseed(seed);
        sdk->ClearScript();
        sdk->behaviour_.ForgetWarnings();
        sdk->StartWorker(mode);
    }
}

void SdkHarness::Stop() {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        // Cleared before the workers are joined, so an SDK registering from here on gets no
        // worker.
        s.running = false;
    }
    for (SimulatedSdk* sdk : Sdks()) {
        sdk->StopWorker();
        sdk->DropPending();
    }
    // Declared before the lock, so the items are destroyed after the unlock and their destructors
    // may post again.
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(s.mainMutex);
    dropped.swap(s.mainQueue);
}

bool SdkHarness::running() {
    std::lock_guard lock(S().mutex);
    return S().running;
}

SdkMode SdkHarness::mode() {
    std::lock_guard lock(S().mutex);
    return S().mode;
}

std::uint64_t SdkHarness::seed() {
    std::lock_guard lock(S().mutex);
    return S().seed;
}

void SdkHarness::InstallFrameHook(Engine& engine) {
    engine.AddStageHook(Stage::Input, [] {
        if (running() && mode() == SdkMode::Stepped) {
            AdvanceTo(Time::realtimeSinceStartupAsDouble());
        }
        // Comes after the advance, so a main-thread answer that fell due in this frame also runs
        // in this frame.
        DrainMainThread();
    });
}

void SdkHarness::AdvanceTo(double time) {
    State& s = S();
    {
        std::lock_guard lock(s.mutex);
        if (!s.running || s.mode != SdkMode::Stepped) {
            return;
        }
        s.steppedNow.store(std::max(s.steppedNow.load(), time));
    }
    const double now = s.steppedNow.load();
    // Scans afresh after each answer, since an answer may schedule more. With the clock at 2.0, an
    // answer due at 1.5 that schedules another with delay 0 gives it the due time 2.0, so it still
    // runs in this call.
    for (;;) {
        SimulatedSdk* next = nullptr;
        std::pair<double, std::uint64_t> nextKey{};
        {
            // The registry's lock is taken first and a worker's mutex second, inside Earliest();
            // code holding a worker's mutex must not ask for the registry's lock.
            std::lock_guard lock(s.mutex);
            for (SimulatedSdk* sdk : s.sdks) {
                const auto key = sdk->Earliest();
                if (key && key->first <= now && (next == nullptr || *key < nextKey)) {
                    next = sdk;
                    nextKey = *key;
                }
            }
        }
        if (next == nullptr) {
            return;
        }
        // No harness lock is held while the answer runs: it may call any SDK, or the harness. An SDK
        // that another thread is registering right now has no worker yet; its answer waits a frame.
        if (!next->RunEarliestAndWait()) {
            return;
        }
    }
}

void SdkHarness::PostToMainThread(std::function<void()> item) {
    if (!item) {
        return;
    }
    std::lock_guard lock(S().mainMutex);
    S().mainQueue.push_back(std::move(item));
}

void SdkHarness::DrainMainThread() {
    std::deque<std::function<void()>> items;
    {
        std::lock_guard lock(S().mainMutex);
        items.swap(S().mainQueue);
    }
    for (auto& item : items) {
        try {
            item();
        } catch (const std::exception& e) {
            Log::Error(std::string("SDK main-thread answer failed: ") + e.what());
        } catch (...) {
            Log::Error("SDK main-thread answer failed");
        }
    }
}

std::size_t SdkHarness::pendingAnswers() {
    std::size_t n = 0;
    for (SimulatedSdk* sdk : Sdks()) {
        n += sdk->pendingAnswers();
    }
    return n;
}

void SdkHarness::Register(SimulatedSdk* sdk) {
    State& s = S();
    bool start = false;
    SdkMode mode = SdkMode::Stepped;
    std::uint64_t seed = 0;
    {
        std::lock_guard lock(s.mutex);
        // Joining the list and reading `running` share one lock, so either Start's copy of the
        // list holds this SDK or this call sees the harness running. Both may happen; StartWorker
        // stops an earlier worker first.
        s.sdks.push_back(sdk);
        start = s.running;
        mode = s.mode;
        seed = s.seed;
    }
    sdk->Reseed(seed);
    if (start) {
        sdk->StartWorker(mode);
    }
}

void SdkHarness::Unregister(SimulatedSdk* sdk) {
    std::lock_guard lock(S().mutex);
    auto& v = S().sdks;
    v.erase(std::remove(v.begin(), v.end(), sdk), v.end());
}

std::uint64_t SdkHarness::NextSequence() {
    return S().sequence.fetch_add(1);
}

}  // namespace platform::sdk
