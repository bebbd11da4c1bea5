#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {
class Engine;
}

namespace platform::sdk {

class SimulatedSdk;

// How the simulated SDKs' answers are timed.
//  Stepped: the clock moves only with the frames; a frame's due answers all run, one at a time in
//           (due time, scheduling order), each on its SDK's thread, before the frame's Update stage. One
//           seed and one sequence of calls give the same answers in the same order on every run.
//  Free:    the clock is the steady clock; each SDK's thread answers when an answer is due.
enum class SdkMode { Stepped, Free };

// The simulated SDKs' time, in seconds since the harness started: the frame time in stepped mode, the
// steady clock in free mode. Readable from any thread.
struct SdkClock {
    static double Now();
};

// The one place that runs the simulated SDKs' answers: it owns their worker threads, their clock and the
// queue of answers that an SDK promises on the main thread. An SDK schedules through SimulatedSdk; callers
// of an SDK never see the harness.
//
// Before Start (and after Stop) answers wait in their SDK's queue and nothing runs them.
class SdkHarness {
public:
    // Starts every SDK's worker thread in the given mode, after stopping a running harness. Whatever was
    // still pending is dropped, the clock is back at 0, every SDK's generator is seeded from `seed` and its
    // script and warnings are forgotten: a start is a fresh run.
    static void Start(SdkMode mode, std::uint64_t seed);
    // Joins the worker threads (an answer running finishes first) and drops every pending answer and
    // main-thread item. Main thread.
    static void Stop();
    static bool running();
    static SdkMode mode();
    static std::uint64_t seed();

    // Adds the Input-stage hook to the engine: in stepped mode it advances to the frame's real time, then
    // (in both modes) it drains the main-thread queue. Main thread; the hook goes with the engine.
    static void InstallFrameHook(Engine& engine);

    // Stepped mode: runs every answer due at or before `time` (answers scheduled by them too, when due),
    // handing each to its SDK's thread and waiting for it, then leaves the clock at `time`. The clock never
    // goes back. Does nothing in free mode or while stopped. Main thread.
    static void AdvanceTo(double time);

    // Queues an item for the main thread; any thread. Items run at the next drain, in queue order.
    static void PostToMainThread(std::function<void()> item);
    // Runs the queued main-thread items, not those they queue (they wait for the next drain). A throwing
    // item is logged as an error and the rest still run. Main thread.
    static void DrainMainThread();

    // Answers scheduled and not yet run, over every SDK.
    static std::size_t pendingAnswers();

    SdkHarness() = delete;

private:
    friend class SimulatedSdk;
    static void Register(SimulatedSdk* sdk);
    static void Unregister(SimulatedSdk* sdk);
    static std::uint64_t NextSequence();
};

}  // namespace platform::sdk
