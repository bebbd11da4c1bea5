#include "platform/timing/DelayedCall.h"

#include <algorithm>

#include "platform/core/EngineState.h"
#include "platform/core/Guard.h"
#include "platform/core/MainThread.h"
#include "platform/timing/TimingState.h"

namespace platform {

void DelayedCall::Kill() {
    if (state_) {
        state_->active = false;
        state_->fn = nullptr;  // let go of what the call captured
    }
}

bool DelayedCall::IsActive() const {
    return state_ && state_->Live();
}

// When MainThreadOnly refuses, nothing is armed and the returned handle is empty.
DelayedCall Delay(float seconds, std::function<void()> fn, TimeKind kind, const Object* owner) {
    if (!MainThreadOnly("Delay")) {
        return {};
    }
    auto& engine = Engine::Get().state();
    auto state = std::make_shared<detail::DelayedCallState>();
    state->fn = std::move(fn);
    state->kind = kind;
    const double now = kind == TimeKind::Real ? engine.unscaledTime : engine.time;
    // Zero and negative delays are due at once: at time 10, a delay of 2.5 gives 12.5 and a delay
    // of -1 gives 10.
    state->due = now + (seconds > 0.0f ? seconds : 0.0);
    if (owner) {
        state->ownerToken = owner->lifeToken();
    }
    state->seq = engine.timing->nextSeq++;
    engine.timing->calls.push_back(state);
    return DelayedCall(state);
}

namespace detail {

void TimingState::UpdateTweensAndCalls(EngineState& engine) {
    // Tweens, in creation order; ones created by a callback during this pass wait for the next frame.
    {
        const auto snapshot = tweens;
        for (const auto& core : snapshot) {
            if (!core->Live()) {
                core->Deactivate();
                continue;
            }
            core->GotoTime(core->realTime ? engine.unscaledTime - core->createdReal
                                          : engine.time - core->createdScaled);
            if (core->completed) {
                core->Deactivate();
            }
        }
        std::vector<const void*> stoppedTargets;
        for (const auto& core : tweens) {
            if (!core->active && core->target != nullptr) {
                stoppedTargets.push_back(core->target);
            }
        }
        tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](const auto& c) { return !c->active; }),
                     tweens.end());
        std::sort(stoppedTargets.begin(), stoppedTargets.end());
        stoppedTargets.erase(std::unique(stoppedTargets.begin(), stoppedTargets.end()), stoppedTargets.end());
        for (const void* target : stoppedTargets) {
            PruneTarget(target);
        }
    }

    // Delayed calls that are due, earliest first, then in arming order.
    std::vector<std::shared_ptr<DelayedCallState>> due;
    for (const auto& call : calls) {
        if (!call->Live()) {
            continue;
        }
        const double now = call->kind == TimeKind::Real ? engine.unscaledTime : engine.time;
        if (now + kTimeSlack >= call->due) {
            due.push_back(call);
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a->due != b->due ? a->due < b->due : a->seq < b->seq;
    });
    for (const auto& call : due) {
        if (!call->Live()) {
            continue;  // killed by an earlier call of this pass
        }
        call->active = false;
        std::function<void()> fn = std::move(call->fn);
        if (fn) {
            Guarded("delayed call", "Engine", fn);
        }
    }
    calls.erase(std::remove_if(calls.begin(), calls.end(), [](const auto& c) { return !c->Live(); }),
                calls.end());
}

void TimingState::Clear() {
    for (const auto& state : routines) {
        state->stopped = true;
        state->finished = true;
        state->DestroyFrames();
    }
    routines.clear();
    for (const auto& call : calls) {
        call->active = false;
        call->fn = nullptr;
    }
    calls.clear();
    for (const auto& core : tweens) {
        core->Deactivate();
    }
    tweens.clear();
    byTarget.clear();
}

}  // namespace detail

}  // namespace platform
