#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// The one thread that writes the saved files (the preferences, the ad data file), so that no frame
// waits for a disk's fsync. Saves are written in the order they were handed over; a save handed over
// while an earlier one of the same file still waits its turn replaces it (the later one holds all of
// it), and the replaced one's outcome is never told.
//
// What a save's outcome does (its log lines, the unsaved-files note, a purchase confirmed) runs on the
// main thread, at fixed points and never on the writer's own timing, so that a run of one seed and one
// tap script stays the same run after run:
// - FrameEnd, from the end-of-frame hook, first waits for the saves handed over before the previous
//   FrameEnd and tells their outcomes (at 30 frames a second they are long done by then), then marks
//   what was handed over since as due at the next FrameEnd;
// - Flush waits for every save handed over so far and tells all outcomes (pause, quit, and tests).
class SaveWriter {
public:
    struct Outcome {
        bool ok = false;
        std::string error;  // when not ok
    };

    // Any thread may hand over; `write` runs on the writer thread, `told` on the main thread. `file`
    // names the file, for the replacement of a save still waiting.
    static void Submit(std::string file, std::function<Outcome()> write,
                       std::function<void(const Outcome&)> told);

    // Main thread: see above.
    static void FrameEnd();
    static void Flush();

    // Waits until every save handed over is written, and tells nothing: callable under a lock that a
    // told outcome takes (the writer's own work takes none).
    static void WaitForWrites();

    // The saves handed over so far, and those written (or replaced); for tests and benchmarks.
    static std::uint64_t submitted();
    static std::uint64_t written();

    // Waits for the writer and drops outcomes not yet told, as a process ending would; for the process
    // reset.
    static void ResetForTesting();

    SaveWriter() = delete;
};

}  // namespace platform
