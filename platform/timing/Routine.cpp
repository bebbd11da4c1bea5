/*
 * Runs coroutines as timed routines, each with a stack of suspended frames whose top is the
 * innermost one awaited. StartRoutine takes the frame over and runs it through Step up to its
 * first wait. A wait records the frame and due time in the shared RoutineState, and ResumeRoutines
 * later steps those that are due. The awaiters only write to that state; Step does the resuming.
 * Stopping a routine that is inside a resume only marks it, and Step destroys its frames
 * afterwards.
 */
#include "platform/timing/Routine.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/EngineState.h"
#include "platform/core/Guard.h"
#include "platform/timing/TimingState.h"

namespace platform {

namespace detail {

TimingState& Timing() {
    return *Engine::Get().state().timing;
}

void RoutineState::DestroyFrames() {
    // Innermost first: an outer frame is suspended on the inner one.
    while (!stack.empty()) {
        stack.back().destroy();
        stack.pop_back();
    }
}

RoutineHandle TimingState::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) {
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->owner = &owner;
    state->ownerToken = owner.lifeToken();
    h.promise().state = state.get();
    state->stack.push_back(h);
    // Listed before the first Step, so that StopRoutinesOf called from the body finds it.
    routines.push_back(state);
    Step(*state);
    return RoutineHandle(state);
}

void TimingState::StopRoutine(const RoutineHandle& handle) {
    std::shared_ptr<RoutineState> state = handle.state_.lock();
    if (!state || state->finished) {
        return;
    }
    state->stopped = true;
    // A routine that stops itself is executing in its top frame, which must not be destroyed under
    // it; Step does that once the resume returns.
    if (!state->running) {
        state->finished = true;
        state->DestroyFrames();
    }
}

void TimingState::StopRoutinesOf(const Component& owner) {
    for (const auto& state : routines) {
        if (state->owner != &owner || state->finished) {
            continue;
        }
        state->stopped = true;
        if (!state->running) {
            state->finished = true;
            state->DestroyFrames();
        }
    }
}

void TimingState::Step(RoutineState& state) {
    state.running = true;
    while (!state.stopped && !state.stack.empty()) {
        Routine::Handle h = state.stack.back();
        const size_t depth = state.stack.size();
        state.wait = WaitKind::None;
        h.resume();
        if (h.promise().exception) {
            const std::exception_ptr e = h.promise().exception;
            // The owner may be gone by now, so the token is asked before the pointer is used.
            const std::string who = state.ownerToken->alive ? state.owner->name() : std::string("destroyed");
            Guarded("routine", who, [&] { std::rethrow_exception(e); });
            // An exception in a nested routine ends the whole stack; it is not passed on to the
            // routine that awaited it.
            state.stopped = true;
            break;
        }
        if (h.done()) {
            h.destroy();
            state.stack.pop_back();
            continue;  // the routine that awaited this one goes on at once
        }
        if (state.stack.size() > depth) {
            continue;  // a nested routine was pushed: run it now
        }
        break;  // waiting
    }
    state.running = false;
    if (state.stopped || state.stack.empty()) {
        state.finished = true;
        state.DestroyFrames();
    }
}

void TimingState::ResumeRoutines(EngineState& engine) {
    // Bodies can start routines and so grow the vector during the loop; the new ones wait for a
    // later pass.
    const auto snapshot = routines;
    for (const auto& state : snapshot) {
        if (state->finished) {
            continue;
        }
        if (!state->ownerToken->alive) {
            state->finished = true;
            state->DestroyFrames();
            continue;
        }
        // A wait made in this frame cannot end in it, so even WaitSeconds{0} resumes in a later
        // frame.
        bool ready = engine.frameCount > state->waitFrame;
        if (state->wait == WaitKind::Scaled) {
            ready = ready && engine.time + kTimeSlack >= state->due;
        }
        if (state->wait == WaitKind::Real) {
            ready = ready && engine.unscaledTime + kTimeSlack >= state->due;
        }
        if (ready) {
            Step(*state);
        }
    }
    routines.erase(
        std::remove_if(routines.begin(), routines.end(), [](const auto& s) { return s->finished; }),
        routines.end());
}

}  // namespace detail

void Routine::NestedAwaiter::await_suspend(Handle parent) {
    detail::RoutineState* state = parent.promise().state;
    // The child shares the parent's state, so its own waits reach the same stack; Step sees the
    // stack grow and resumes the child.
    child.promise().state = state;
    state->stack.push_back(child);
}

void Routine::WaitAwaiter::await_suspend(Handle self) {
    detail::RoutineState* state = self.promise().state;
    const auto& engine = Engine::Get().state();
    state->wait = static_cast<detail::WaitKind>(kind);
    state->waitFrame = engine.frameCount;
    const double s = seconds > 0.0f ? seconds : 0.0;
    if (state->wait == detail::WaitKind::Scaled) {
        state->due = engine.time + s;
    }
    if (state->wait == detail::WaitKind::Real) {
        state->due = engine.unscaledTime + s;
    }
}

bool RoutineHandle::IsRunning() const {
    const auto state = state_.lock();
    return state && !state->finished && !state->stopped;
}

}  // namespace platform
