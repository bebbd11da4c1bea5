#pragma once

#include <atomic>
#include <thread>

namespace platform {

// The thread contract: all game, mediation and service logic runs on the main thread, the thread that
// created the current Engine. Objects, components, weak handles, channel raises, shared variables,
// delayed calls, routines, tweens, scene events and preferences are main-thread only; other threads
// (the SDKs' workers) hand work over through the main-thread dispatcher, whose Enqueue is the one
// entry point that any thread may call.

namespace detail {
// The thread that created the current engine; empty while there is none.
inline std::atomic<std::thread::id> g_mainThread{};
void SetMainThread(std::thread::id id);
// Cold path of MainThreadOnly: logs the refusal.
void RefuseOffMainThread(const char* what);
}  // namespace detail

// True on the current engine's thread; false on any other thread and while no engine exists.
inline bool OnMainThread() {
    const std::thread::id main = detail::g_mainThread.load(std::memory_order_relaxed);
    return main != std::thread::id{} && main == std::this_thread::get_id();
}

// The guard at the top of a main-thread-only call. In debug builds, called from another thread, it
// logs "<what> called from a thread other than the main thread; refused" as an error and returns
// false: the caller then returns without effect (or null). While no engine exists every thread
// passes, so shared assets can be used before the engine is made. Release builds skip the check.
inline bool MainThreadOnly(const char* what) {
#ifdef NDEBUG
    (void)what;
    return true;
#else
    const std::thread::id main = detail::g_mainThread.load(std::memory_order_relaxed);
    if (main == std::thread::id{} || main == std::this_thread::get_id()) [[likely]] {
        return true;
    }
    detail::RefuseOffMainThread(what);
    return false;
#endif
}

// The same guard for calls that return a reference and so cannot answer null (object creation,
// AddComponent): the refusal, logged as above, is a std::logic_error.
void RequireMainThread(const char* what);

// Whether this build refuses main-thread-only calls from other threads (tests of the refusal skip
// themselves where it does not).
inline constexpr bool kChecksMainThread =
#ifdef NDEBUG
    false;
#else
    true;
#endif

}  // namespace platform
