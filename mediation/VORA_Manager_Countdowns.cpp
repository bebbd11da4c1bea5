// The manager's countdowns: pause-aware waits in 0.1 s steps, told in seconds or in whole steps.

#include "mediation/VORA_Manager.h"

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/timing/DelayedCall.h"

namespace vora {

namespace {

constexpr float kStep = 0.1f;

}  // namespace

// ---- The countdown ----

platform::RoutineHandle VORA_Manager::StartCountdown(platform::RoutineHandle& slot, float seconds,
                                                     std::function<void()> end) {
    StopRoutine(slot);
    slot.Reset();
    if (!(seconds > 0.0f)) {
        end();
        return slot;
    }
    slot = StartRoutine(Countdown(seconds, std::move(end)));
    return slot;
}

platform::Routine VORA_Manager::Countdown(float seconds, std::function<void()> end) {
    float remaining = seconds;
    while (remaining > 0.0f) {
        if (isPaused) {
            co_await platform::NextFrame{};
        } else {
            co_await platform::WaitRealSeconds{kStep};
            remaining = remaining - kStep;
        }
    }
    end();
}

platform::RoutineHandle VORA_Manager::StartStepCountdown(platform::RoutineHandle& slot, std::int64_t steps,
                                                         std::function<void()> end) {
    StopRoutine(slot);
    slot.Reset();
    if (steps <= 0) {
        end();
        return slot;
    }
    slot = StartRoutine(StepCountdown(steps, std::move(end)));
    return slot;
}

platform::Routine VORA_Manager::StepCountdown(std::int64_t steps, std::function<void()> end) {
    for (std::int64_t left = steps; left > 0;) {
        if (isPaused) {
            co_await platform::NextFrame{};
        } else {
            co_await platform::WaitRealSeconds{kStep};
            --left;
        }
    }
    end();
}

}  // namespace vora
