#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace platform {

class Component;

namespace detail {
struct RoutineState;
struct TimingState;
}  // namespace detail

// Waits a routine can co_await.
struct NextFrame {};  // resumes at the next frame's routine stage
struct WaitSeconds {  // seconds of scaled time; resumes at the first frame after they have passed
    float seconds = 0.0f;
};
struct WaitRealSeconds {  // seconds of real time (keeps running while the application is paused)
    float seconds = 0.0f;
};

// A timed routine: the return type of a coroutine that a component runs with StartRoutine.
//
//     Routine Countdown(float seconds) {
//         while (seconds > 0) { co_await WaitRealSeconds{0.1f}; seconds -= 0.1f; }
//         Finish();
//     }
//     handle_ = StartRoutine(Countdown(3.0f));
//
// The body does not run until the routine is started; starting runs it at once up to its first wait.
// `co_await OtherRoutine()` runs the other routine at once, inside this one, and goes on when it has
// ended; stopping the outer routine stops the inner one too. Write routines as member functions
// (the owner outlives them: they stop when it is destroyed); a lambda coroutine must not capture
// anything that can die first.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        void await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    struct WaitAwaiter {
        int kind;  // detail::WaitKind
        float seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle self);
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineState* state = nullptr;  // set when started (or pushed as a nested routine)
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        WaitAwaiter await_transform(NextFrame) noexcept { return {0, 0.0f}; }
        WaitAwaiter await_transform(WaitSeconds w) noexcept { return {1, w.seconds}; }
        WaitAwaiter await_transform(WaitRealSeconds w) noexcept { return {2, w.seconds}; }
        NestedAwaiter await_transform(Routine&& nested) noexcept { return {nested.Release()}; }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Destroy() {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = {};
    }
    Handle handle_;
};

// Names one started routine. Empty by default; IsRunning() is false once the routine has ended, was
// stopped, or its owner was deactivated or destroyed.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Reset() { state_.reset(); }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) {
        return !a.state_.owner_before(b.state_) && !b.state_.owner_before(a.state_);
    }

private:
    friend class Component;
    friend struct detail::RoutineState;
    friend struct detail::TimingState;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
    std::weak_ptr<detail::RoutineState> state_;
};

}  // namespace platform
