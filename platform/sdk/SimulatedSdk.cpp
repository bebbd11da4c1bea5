#include "platform/sdk/SimulatedSdk.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>

#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/sdk/EventLog.h"

namespace platform::sdk {
namespace {

// How many answers this thread is running, so that what an SDK records while it answers is traced as an
// answer handed over, and what it records of a call is not.
thread_local int tAnswering = 0;

struct AnsweringScope {
    AnsweringScope() { ++tAnswering; }
    ~AnsweringScope() { --tAnswering; }
    AnsweringScope(const AnsweringScope&) = delete;
    AnsweringScope& operator=(const AnsweringScope&) = delete;
};

// FNV-1a: a name hash that is the same in every build, so a seed means the same draws everywhere.
std::uint64_t HashName(std::string_view name) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// SplitMix64 finaliser: neighbouring seeds give unrelated generator states.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

}  // namespace

// The worker thread and its answers. In free mode the thread takes the earliest answer once the clock has
// reached it; in stepped mode it runs only what the harness grants it, one answer at a time.
struct SimulatedSdk::Worker {
    using Key = std::pair<double, std::uint64_t>;  // (due time, scheduling order)

    std::string sdkName;
    // Separate from `mutex` because a stop joins the thread, and the thread needs `mutex` to leave
    // its loop.
    std::mutex lifecycle;  // one start or stop at a time
    mutable std::mutex mutex;
    std::condition_variable wake;      // new answers, a grant, stop
    std::condition_variable finished;  // a granted answer is done
    // Sorted, so begin() is the next answer due; the sequence number keeps keys with equal due
    // times apart.
    std::map<Key, std::function<void()>> answers;
    std::thread thread;
    std::atomic<std::thread::id> threadId{};
    SdkMode mode = SdkMode::Stepped;
    bool stop = false;
    std::function<void()> granted;
    // True from the hand-over until the thread picks the answer up; grantDone turns true only
    // after the answer has run.
    bool hasGrant = false;
    bool grantDone = false;

    // An exception leaving the thread function would end the program, and in stepped mode
    // grantDone would never be set for the waiting harness.
    void Run(const std::function<void()>& answer) {
        try {
            answer();
        } catch (const std::exception& e) {
            Log::Error("SDK " + sdkName + ": an answer failed: " + e.what());
        } catch (...) {
            Log::Error("SDK " + sdkName + ": an answer failed");
        }
    }

    void Loop() {
        std::unique_lock lock(mutex);
        while (!stop) {
            if (mode == SdkMode::Stepped) {
                wake.wait(lock, [&] { return stop || hasGrant; });
                if (!hasGrant) {
                    continue;
                }
                auto answer = std::move(granted);
                // A moved-from std::function has an unspecified value, so it is emptied
                // explicitly.
                granted = nullptr;
                hasGrant = false;
                lock.unlock();
                Run(answer);
                lock.lock();
                grantDone = true;
                finished.notify_all();
                continue;
            }
            if (answers.empty()) {
                // Needs no predicate: after any wake, spurious or not, the loop checks stop, the
                // mode and the queue again.
                wake.wait(lock);
                continue;
            }
            const double wait = answers.begin()->first.first - SdkClock::Now();
            if (wait > 0.0) {
                // With the first answer due at 3.0 and the clock at 2.4 this sleeps up to 0.6
                // seconds. A new answer due at 2.5 wakes it early, and the next pass computes the
                // wait from that one.
                wake.wait_for(lock, std::chrono::duration<double>(wait));
                continue;
            }
            auto answer = std::move(answers.begin()->second);
            answers.erase(answers.begin());
            lock.unlock();
            Run(answer);
            lock.lock();
        }
    }
};

SimulatedSdk::SimulatedSdk(std::string name, const std::function<void(SdkBehaviour&)>& declare)
    : name_(std::move(name)), behaviour_(name_), worker_(std::make_unique<Worker>()) {
    worker_->sdkName = name_;
    if (declare) {
        declare(behaviour_);
    }
    behaviour_.RegisterDefault();
    // Comes last, because Register reseeds the generator from name_ and, while the harness runs,
    // starts the worker at once.
    SdkHarness::Register(this);
}

SimulatedSdk::~SimulatedSdk() {
    Detach();
}

void SimulatedSdk::Detach() {
    if (detached_) {
        return;
    }
    detached_ = true;
    // Leaves the registry before the worker stops, so that a later Start does not find this SDK
    // and start the worker again.
    SdkHarness::Unregister(this);
    StopWorker();
    DropPending();
}

void SimulatedSdk::ScriptNext(std::string_view call, Outcome outcome) {
    std::lock_guard lock(mutex_);
    auto it = script_.find(call);
    if (it == script_.end()) {
        it = script_.emplace(std::string(call), std::deque<Outcome>{}).first;
    }
    it->second.push_back(std::move(outcome));
}

void SimulatedSdk::ClearScript() {
    std::lock_guard lock(mutex_);
    script_.clear();
}

std::thread::id SimulatedSdk::workerThreadId() const {
    return worker_->threadId.load();
}

std::size_t SimulatedSdk::pendingAnswers() const {
    std::lock_guard lock(worker_->mutex);
    // An answer handed over but not yet picked up has left the map and still counts; one that is
    // running does not.
    return worker_->answers.size() + (worker_->hasGrant ? 1 : 0);
}

double SimulatedSdk::Draw() {
    std::lock_guard lock(mutex_);
    // 53 random bits: every double in [0, 1) on the grid is equally likely, the same in every build.
    return static_cast<double>(generator_() >> 11) * 0x1.0p-53;
}

bool SimulatedSdk::Chance(double probability) {
    // A chance of 0 or 1 uses no draw, so moving a rate off either end shifts the later draws of
    // the run. In between, 0.25 is met by a draw of 0.10 and not by 0.25.
    if (probability <= 0.0) {
        return false;
    }
    if (probability >= 1.0) {
        return true;
    }
    return Draw() < probability;
}

double SimulatedSdk::DrawBetween(double low, double high) {
    if (high <= low) {
        return low;
    }
    return low + (high - low) * Draw();
}

double SimulatedSdk::DrawLatency() {
    const auto [low, high] = behaviour_.GetLatency();
    return DrawBetween(low, high);
}

Outcome SimulatedSdk::Decide(std::string_view call) {
    std::optional<Outcome> scripted;
    {
        std::lock_guard lock(mutex_);
        auto it = script_.find(call);
        if (it != script_.end() && !it->second.empty()) {
            scripted = std::move(it->second.front());
            it->second.pop_front();
        }
    }
    Outcome outcome = scripted ? std::move(*scripted) : Outcome{};
    // Callers read members with value() and contains(), and value() throws on anything but an
    // object.
    if (!outcome.answer.is_object()) {
        outcome.answer = nlohmann::json::object();
    }
    // A scripted outcome without an error succeeds whatever the failure rate. Moving the value out
    // leaves the optional engaged, so it still tells the two cases apart.
    if (!scripted && Chance(behaviour_.GetFailureRate(call))) {
        outcome.error = "simulated failure";
    }
    // Without this knob the latency stays empty and the caller chooses its own default.
    if (!outcome.latency && behaviour_.Declares("latency.min")) {
        outcome.latency = DrawLatency();
    }
    return outcome;
}

void SimulatedSdk::Answer(double delay, std::function<void()> answer) {
    if (!answer) {
        return;
    }
    const Worker::Key key{SdkClock::Now() + std::max(0.0, delay), SdkHarness::NextSequence()};
    {
        std::lock_guard lock(worker_->mutex);
        worker_->answers.emplace(key, [answer = std::move(answer)] {
            AnsweringScope answering;
            answer();
        });
    }
    worker_->wake.notify_all();
}

void SimulatedSdk::AnswerOnMainThread(double delay, std::function<void()> answer) {
    if (!answer) {
        return;
    }
    Answer(delay, [answer = std::move(answer)]() mutable {
        SdkHarness::PostToMainThread([answer = std::move(answer)] {
            AnsweringScope answering;
            answer();
        });
    });
}

void SimulatedSdk::Record(std::string_view call, nlohmann::ordered_json args, std::string_view error) const {
    if (tAnswering > 0 && Trace::On()) {
        Trace::SdkAnswer(name_, call);
    }
    EventLog::Record(name_, call, std::move(args), error);
}

void SimulatedSdk::StartWorker(SdkMode mode) {
    std::lock_guard lifecycle(worker_->lifecycle);
    // Assigning to a std::thread that is still joinable would terminate the program.
    StopWorkerLocked();
    std::lock_guard lock(worker_->mutex);
    worker_->mode = mode;
    worker_->stop = false;
    // The mutex is held here, so the new thread waits at its first lock until threadId is set;
    // OnWorkerThread() is then right from the first answer on.
    worker_->thread = std::thread([w = worker_.get()] { w->Loop(); });
    worker_->threadId.store(worker_->thread.get_id());
}

void SimulatedSdk::StopWorker() {
    std::lock_guard lifecycle(worker_->lifecycle);
    StopWorkerLocked();
}

void SimulatedSdk::StopWorkerLocked() {
    {
        std::lock_guard lock(worker_->mutex);
        if (!worker_->thread.joinable()) {
            return;
        }
        worker_->stop = true;
    }
    worker_->wake.notify_all();
    // Joined without the mutex, which the worker must take again to see stop. The caller must not
    // be this worker's own thread, as a thread cannot join itself.
    worker_->thread.join();
    std::lock_guard lock(worker_->mutex);
    worker_->thread = std::thread();
    worker_->threadId.store(std::thread::id());
    worker_->stop = false;
}

void SimulatedSdk::DropPending() {
    std::map<Worker::Key, std::function<void()>> dropped;  // destroyed outside the lock
    std::lock_guard lock(worker_->mutex);
    dropped.swap(worker_->answers);
}

void SimulatedSdk::Reseed(std::uint64_t seed) {
    std::lock_guard lock(mutex_);
    generator_.seed(Mix(seed ^ HashName(name_)));
}

std::optional<std::pair<double, std::uint64_t>> SimulatedSdk::Earliest() const {
    std::lock_guard lock(worker_->mutex);
    if (worker_->answers.empty()) {
        return std::nullopt;
    }
    return worker_->answers.begin()->first;
}

bool SimulatedSdk::RunEarliestAndWait() {
    std::unique_lock lock(worker_->mutex);
    if (worker_->answers.empty() || !worker_->thread.joinable()) {
        return false;
    }
    worker_->granted = std::move(worker_->answers.begin()->second);
    worker_->answers.erase(worker_->answers.begin());
    worker_->hasGrant = true;
    // Cleared under the same lock that sets hasGrant, so the completion of an earlier answer
    // cannot end this wait.
    worker_->grantDone = false;
    worker_->wake.notify_all();
    // The wait gives the lock up: the answer may schedule more on this SDK meanwhile.
    worker_->finished.wait(lock, [&] { return worker_->grantDone; });
    return true;
}

}  // namespace platform::sdk
