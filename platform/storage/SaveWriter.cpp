#include "platform/storage/SaveWriter.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/ResetRegistry.h"

namespace platform {
namespace {

struct Job {
    std::uint64_t seq = 0;
    std::string file;
    std::function<SaveWriter::Outcome()> write;
    std::function<void(const SaveWriter::Outcome&)> told;
};

struct Done {
    std::uint64_t seq = 0;
    SaveWriter::Outcome outcome;
    std::function<void(const SaveWriter::Outcome&)> told;
};

struct State {
    std::mutex mutex;
    std::condition_variable work;     // the writer waits for a job
    std::condition_variable written;  // the main thread waits for the writer
    bool started = false;
    std::deque<Job> pending;
    std::uint64_t runningSeq = 0;  // the job being written, 0 for none
    std::deque<Done> done;         // outcomes not yet told, in the order written
    std::uint64_t lastSeq = 0, writtenCount = 0;
    std::uint64_t dueAtFrameEnd = 0;  // saves up to this one are told at the next FrameEnd
};

// Never destroyed: the writer thread may still wait on it while the process ends.
State& S() {
    static State* state = new State();
    return *state;
}

[[maybe_unused]] const bool kResetRegistered =
    ResetRegistry::Add("SaveWriter", [] { SaveWriter::ResetForTesting(); });

void Run(State& s) {
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.work.wait(lock, [&] { return !s.pending.empty(); });
        Job job = std::move(s.pending.front());
        s.pending.pop_front();
        s.runningSeq = job.seq;
        lock.unlock();
        SaveWriter::Outcome outcome;
        try {
            outcome = job.write();
        } catch (const std::exception& e) {
            outcome = {false, e.what()};
        } catch (...) {
            outcome = {false, "the write failed"};
        }
        lock.lock();
        s.runningSeq = 0;
        ++s.writtenCount;
        s.done.push_back({job.seq, std::move(outcome), std::move(job.told)});
        s.written.notify_all();
    }
}

// Whether every save up to `seq` is written (or replaced by a later one).
bool WrittenUpTo(const State& s, std::uint64_t seq) {
    return (s.pending.empty() || s.pending.front().seq > seq) && (s.runningSeq == 0 || s.runningSeq > seq);
}

// Waits for the saves up to `seq` and tells their outcomes, in the order they were written. A told
// outcome may hand over a new save; that one waits for a later point.
void WaitAndTell(std::uint64_t seq) {
    State& s = S();
    std::deque<Done> toTell;
    {
        std::unique_lock lock(s.mutex);
        s.written.wait(lock, [&] { return WrittenUpTo(s, seq); });
        while (!s.done.empty() && s.done.front().seq <= seq) {
            toTell.push_back(std::move(s.done.front()));
            s.done.pop_front();
        }
    }
    for (Done& d : toTell) {
        if (d.told) {
            d.told(d.outcome);
        }
    }
}

}  // namespace

void SaveWriter::Submit(std::string file, std::function<Outcome()> write,
                        std::function<void(const Outcome&)> told) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.started) {
        std::thread([&s] { Run(s); }).detach();
        s.started = true;
    }
    // The waiting save of this file holds less than this one: it is dropped, this one goes last so
    // that the files still reach the disk in the order of their latest saves.
    auto same =
        std::find_if(s.pending.begin(), s.pending.end(), [&](const Job& j) { return j.file == file; });
    if (same != s.pending.end()) {
        s.pending.erase(same);
        ++s.writtenCount;
    }
    s.pending.push_back({++s.lastSeq, std::move(file), std::move(write), std::move(told)});
    s.work.notify_one();
}

void SaveWriter::FrameEnd() {
    State& s = S();
    std::uint64_t due;
    {
        std::lock_guard lock(s.mutex);
        due = s.dueAtFrameEnd;
        s.dueAtFrameEnd = s.lastSeq;
    }
    WaitAndTell(due);
}

void SaveWriter::Flush() {
    State& s = S();
    for (;;) {
        std::uint64_t last;
        {
            std::lock_guard lock(s.mutex);
            last = s.lastSeq;
        }
        WaitAndTell(last);
        // An outcome told may have handed over another save (a retry, a purchase's file).
        std::lock_guard lock(s.mutex);
        if (s.lastSeq == last) {
            return;
        }
    }
}

std::uint64_t SaveWriter::submitted() {
    std::lock_guard lock(S().mutex);
    return S().lastSeq;
}

std::uint64_t SaveWriter::written() {
    std::lock_guard lock(S().mutex);
    return S().writtenCount;
}

void SaveWriter::WaitForWrites() {
    State& s = S();
    std::unique_lock lock(s.mutex);
    s.written.wait(lock, [&] { return WrittenUpTo(s, s.lastSeq); });
}

void SaveWriter::ResetForTesting() {
    State& s = S();
    std::unique_lock lock(s.mutex);
    s.written.wait(lock, [&] { return WrittenUpTo(s, s.lastSeq); });
    s.done.clear();
    s.dueAtFrameEnd = s.lastSeq;
}

}  // namespace platform
