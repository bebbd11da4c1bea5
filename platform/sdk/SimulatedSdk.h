#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "platform/sdk/SdkBehaviour.h"
#include "platform/sdk/SdkHarness.h"

namespace platform::sdk {

// What the next call of one kind does, as a test scripts it. Empty parts are decided as usual (drawn
// from the SDK's generator and settings).
struct Outcome {
    std::string error;              // non-empty: the call, or its answer, fails with this text
    std::optional<double> latency;  // seconds until the answer
    nlohmann::json answer = nlohmann::json::object();  // the SDK's own fields (fill, revenue, network, ...)
};

// The base of every simulated SDK. It gives a derived SDK:
//  - its settings ("sdk.<name>", declared in the constructor) and a queue of scripted outcomes;
//  - its own random generator, seeded from the run's seed and the SDK's name, drawn from at call time
//    on the caller's thread;
//  - Answer / AnswerOnMainThread: the answers it owes, run by the harness on this SDK's worker thread
//    when due (or, for answers the SDK promises on the main thread, queued for the main thread then);
//  - Record: the SDK event log, under the SDK's name.
//
// A typical call: check the SDK's failure switch, Decide() the outcome, Record() the call, throw when it
// failed at once, else Answer(latency, ...) with the callback, which records what it sends and raises the
// SDK's callback list (platform::ThreadSafeHandlerList).
//
// The SDKs of the program are never destroyed. A derived SDK that may be destroyed calls Detach() first
// in its own destructor, so that no answer can run into its members while they go.
class SimulatedSdk {
public:
    SimulatedSdk(const SimulatedSdk&) = delete;
    SimulatedSdk& operator=(const SimulatedSdk&) = delete;
    virtual ~SimulatedSdk();

    const std::string& name() const { return name_; }
    const SdkBehaviour& behaviour() const { return behaviour_; }

    // Tests: the next calls of `call` take these outcomes, in order, before anything is drawn for them.
    void ScriptNext(std::string_view call, Outcome outcome);
    void ClearScript();

    // This SDK's worker thread; a default id while the harness is stopped.
    std::thread::id workerThreadId() const;
    bool OnWorkerThread() const { return std::this_thread::get_id() == workerThreadId(); }
    // Answers scheduled and not yet run.
    std::size_t pendingAnswers() const;

protected:
    // Declares the settings knobs, registers their default and joins the harness.
    SimulatedSdk(std::string name, const std::function<void(SdkBehaviour&)>& declare);

    // Leaves the harness: the worker is joined (an answer running finishes first), pending answers are
    // dropped. Idempotent.
    void Detach();

    // Draws from this SDK's generator; thread-safe.
    double Draw();  // [0, 1)
    bool Chance(double probability);
    double DrawBetween(double low, double high);
    // Uniform within the "latency" knobs.
    double DrawLatency();

    // The scripted outcome of the next `call`, else one drawn now: failing with the knob "failures.<call>"
    // as its chance, and, when the SDK declares latency, a drawn latency.
    Outcome Decide(std::string_view call);

    // Runs `answer` on this SDK's worker thread `delay` seconds of SDK time from now (0 when negative).
    void Answer(double delay, std::function<void()> answer);
    // Due like Answer, then run on the main thread at the harness's next drain.
    void AnswerOnMainThread(double delay, std::function<void()> answer);

    void Record(std::string_view call, nlohmann::ordered_json args, std::string_view error = {}) const;

private:
    friend class SdkHarness;
    struct Worker;

    // Harness side.
    void StartWorker(SdkMode mode);
    void StopWorker();
    void StopWorkerLocked();
    void DropPending();
    void Reseed(std::uint64_t seed);
    std::optional<std::pair<double, std::uint64_t>> Earliest() const;
    // False when nothing could run (no answer, or the worker is not started yet).
    bool RunEarliestAndWait();

    std::string name_;
    SdkBehaviour behaviour_;
    std::unique_ptr<Worker> worker_;
    bool detached_ = false;

    mutable std::mutex mutex_;  // the generator and the script
    std::mt19937_64 generator_;
    std::map<std::string, std::deque<Outcome>, std::less<>> script_;
};

}  // namespace platform::sdk
