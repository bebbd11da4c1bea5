#include "platform/assets/StateMachine.h"

#include <algorithm>
#include <exception>

#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/timing/DelayedCall.h"

namespace platform {

// A transition between its start and its completion.
struct StateMachine::Running {
    TransitionRecord record;
    // A copy of the table entry, so an AddTransition for the same key during the run does not
    // alter the transition under way.
    Transition transition;
    double startTime = 0.0;  // real time, for timed transitions
    DelayedCall tick;
};

// Members are initialised in declaration order, so initialState is copied into initial_ before it
// is moved into state_, and name_ is ready when the channel names are built from it. The channels
// keep the default one payload, so a payload handler that registers late is handed the last one
// raised.
StateMachine::StateMachine(std::string name, std::string initialState)
    : name_(std::move(name)),
      initial_(initialState),
      state_(std::move(initialState)),
      changed_(name_ + ".StateChanged"),
      changedWithHistory_(name_ + ".StateChangedWithHistory"),
      transitionStarted_(name_ + ".TransitionStarted"),
      transitionCompleted_(name_ + ".TransitionCompleted") {}

StateMachine::~StateMachine() {
    if (running_) {
        running_->tick.Kill();
    }
}

const std::string& StateMachine::Value() const {
    auto it = nested_.find(state_);
    if (it != nested_.end() && it->second != nullptr) {
        return it->second->Value();
    }
    return state_;
}

void StateMachine::AddTransition(const std::string& from, const std::string& command, const std::string& to,
                                 float durationSeconds, ProgressCallback onProgress) {
    transitions_[{from, command}] = Transition{to, durationSeconds, std::move(onProgress)};
}

// Searches this machine and everything nested below it, at any depth. The recursion ends because
// SetNestedMachine never lets a cycle form.
bool StateMachine::Contains(const StateMachine* machine) const {
    if (machine == this) {
        return true;
    }
    for (const auto& [state, nested] : nested_) {
        if (nested != nullptr && nested->Contains(machine)) {
            return true;
        }
    }
    return false;
}

void StateMachine::SetNestedMachine(const std::string& state, StateMachine* nested) {
    if (nested == nullptr) {
        nested_.erase(state);
        return;
    }
    // Also catches nesting a machine directly in itself, since Contains starts with the machine it
    // is called on. If B is already nested in A, then B.SetNestedMachine(state, &A) finds B inside
    // A and is refused, and the entry B had for that state stays.
    if (nested->Contains(this)) {
        Log::Error("StateMachine " + name_ + ": refusing to nest " + nested->name() + " under state \"" +
                   state + "\": the machine would be nested in itself");
        return;
    }
    nested_[state] = nested;
}

StateMachine* StateMachine::NestedMachine(const std::string& state) const {
    auto it = nested_.find(state);
    return it == nested_.end() ? nullptr : it->second;
}

void StateMachine::Warn(const std::string& text) const {
    Log::Warning("StateMachine " + name_ + ": " + text);
}

void StateMachine::Dispatch(const std::string& command) {
    if (inFrameCallback_) {
        Warn("command \"" + command + "\" refused: dispatched from the machine's own per-frame callback");
        return;
    }
    if (running_) {
        Warn("command \"" + command + "\" dropped: the transition from \"" + running_->record.fromState +
             "\" to \"" + running_->record.toState + "\" is running");
        return;
    }
    auto it = transitions_.find({state_, command});
    if (it == transitions_.end()) {
        if (StateMachine* nested = NestedMachine(state_)) {
            nested->Dispatch(command);
            return;
        }
        Warn("command \"" + command + "\" unknown in state \"" + state_ + "\": dropped");
        return;
    }

    running_ = std::make_shared<Running>();
    running_->record = TransitionRecord{state_, it->second.to, command};
    running_->transition = it->second;
    const std::uint64_t generation = ++generation_;
    const TransitionRecord record = running_->record;
    if (Trace::On()) {
        Trace::Machine(name_, record.fromState, record.command, record.toState);
    }
    transitionStarted_.Raise(record);
    if (generation != generation_) {
        return;  // a handler reset the machine
    }

    if (running_->transition.duration > 0.0f) {
        running_->startTime = Time::unscaledTimeAsDouble();
        ArmTick();
        return;
    }
    Complete();
}

void StateMachine::ArmTick() {
    // A delayed call of no delay fires at this frame's timing stage when armed before it, else
    // at the next frame's, and re-arming it from inside itself gives one call a frame.
    std::weak_ptr<Running> weak = running_;
    running_->tick = Delay(
        0.0f,
        [this, weak] {
            // The machine owns the running record: once it is gone (reset, or the machine
            // destroyed) this call touches nothing.
            if (auto running = weak.lock()) {
                Tick(running);
            }
        },
        TimeKind::Real);
}

// The caller's shared pointer keeps the record, and the callback stored in it, alive even if that
// callback resets the machine and running_ is cleared.
void StateMachine::Tick(const std::shared_ptr<Running>& running) {
    const double elapsed = Time::unscaledTimeAsDouble() - running->startTime;
    // With a duration of 2 seconds, 0.5 elapsed gives 0.25, and a late frame at 2.3 is clamped to
    // 1. The callback thus gets exactly 1 on the last tick, just before Complete.
    const float progress =
        static_cast<float>(std::clamp(elapsed / static_cast<double>(running->transition.duration), 0.0, 1.0));
    if (running->transition.onProgress) {
        const std::uint64_t generation = generation_;
        inFrameCallback_ = true;
        try {
            running->transition.onProgress(progress);
        } catch (const std::exception& e) {
            // Caught here rather than at the delayed call's boundary so that one faulty
            // callback cannot leave the machine stuck in its transition.
            Log::Error("StateMachine " + name_ + ": per-frame callback threw: " + e.what());
        } catch (...) {
            Log::Error("StateMachine " + name_ + ": per-frame callback threw");
        }
        // Reached after a throw as well, because both handlers swallow it; a flag left set would
        // make Dispatch refuse every later command.
        inFrameCallback_ = false;
        if (generation != generation_) {
            return;  // reset from inside the callback
        }
    }
    if (progress >= 1.0f) {
        Complete();
    } else {
        ArmTick();
    }
}

void StateMachine::Complete() {
    const std::uint64_t generation = generation_;
    const std::string previous = state_;
    // The state changes before any event, so handlers that read the machine already see the new
    // state.
    state_ = running_->transition.to;
    if (StateMachine* nested = NestedMachine(state_)) {
        nested->Reset();
    }
    const std::string current = state_;
    changed_.Raise(current);
    if (generation != generation_) {
        return;
    }
    changedWithHistory_.Raise(TextPair{current, previous});
    if (generation != generation_) {
        return;
    }
    // Cleared before the completed event, so a handler of that event may dispatch the next
    // command, unlike a handler of the changed events.
    running_.reset();
    transitionCompleted_.Raise(true);
}

void StateMachine::Reset() {
    // Remembered because running_ is cleared before the event goes out. Handlers of the false
    // completion then find the machine idle in its initial state. An instant transition is closed
    // this way too when a started or changed handler resets the machine.
    const bool cut = running_ != nullptr;
    if (running_) {
        running_->tick.Kill();
        running_.reset();
    }
    ++generation_;
    state_ = initial_;
    if (cut) {
        transitionCompleted_.Raise(false);
    }
}

}  // namespace platform
