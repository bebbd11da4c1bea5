#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/assets/EventChannel.h"

namespace platform {

// A shared asset whose value is a state text, moved on by command texts through a
// transition table (from, command -> to) that the content sets.
//
// Dispatch rules:
//  - a command is dropped while a transition of this machine runs;
//  - it is refused when it comes from inside this machine's own per-frame callbacks;
//  - when the current state has no transition for it and a nested machine, the nested
//    machine gets it; with neither it is unknown. Each of these logs a warning.
//
// A transition raises transition-started (from, to, command) when it begins. It completes
// at once, inside Dispatch, unless the content gave it a duration: then it runs for that many
// seconds of real time, calling the transition's per-frame callback with its progress, and
// completes on a later frame. On completion the new state's nested machine is reset
// silently, then changed (new) and changed-with-history (new, previous) are raised, also
// when the state stays the same, and last transition-completed (true). The transition counts
// as running until its changed events are over, so a state-entry handler cannot start the
// next transition inside the call that entered the state.
//
// Reading Value() while the current state has a nested machine yields the nested state.
class StateMachine {
public:
    // Called once per frame while a timed transition runs, with its progress in [0, 1].
    using ProgressCallback = std::function<void(float progress)>;

    StateMachine(std::string name, std::string initialState);
    ~StateMachine();
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    const std::string& name() const { return name_; }
    const std::string& InitialState() const { return initial_; }
    // This machine's own state.
    const std::string& CurrentState() const { return state_; }
    // The current state, read through nested machines.
    const std::string& Value() const;
    bool IsTransitioning() const { return running_ != nullptr; }

    // Content. A later entry for the same (from, command) replaces the earlier one.
    void AddTransition(const std::string& from, const std::string& command, const std::string& to,
                       float durationSeconds = 0.0f, ProgressCallback onProgress = nullptr);
    // nullptr removes the nested machine of that state. A machine that would end up nested
    // in itself is refused with an error.
    void SetNestedMachine(const std::string& state, StateMachine* nested);
    StateMachine* NestedMachine(const std::string& state) const;

    void Dispatch(const std::string& command);

    // Back to the initial state without raising the changed events. A timed transition
    // still running is cut short and closed with transition-completed (false).
    void Reset();

    TextEventChannel& StateChanged() { return changed_; }
    TextPairEventChannel& StateChangedWithHistory() { return changedWithHistory_; }
    TransitionEventChannel& TransitionStarted() { return transitionStarted_; }
    BoolEventChannel& TransitionCompleted() { return transitionCompleted_; }

private:
    struct Transition {
        std::string to;
        float duration = 0.0f;
        ProgressCallback onProgress;
    };
    struct Running;

    void Complete();
    void Tick(const std::shared_ptr<Running>& running);
    void ArmTick();
    void Warn(const std::string& text) const;
    bool Contains(const StateMachine* machine) const;

    std::string name_;
    std::string initial_;
    std::string state_;
    std::map<std::pair<std::string, std::string>, Transition> transitions_;
    std::map<std::string, StateMachine*> nested_;
    std::shared_ptr<Running> running_;
    // Bumped by every start and every reset, so a completion that a handler cut short by
    // resetting the machine does not go on.
    std::uint64_t generation_ = 0;
    bool inFrameCallback_ = false;

    TextEventChannel changed_;
    TextPairEventChannel changedWithHistory_;
    TransitionEventChannel transitionStarted_;
    BoolEventChannel transitionCompleted_;
};

}  // namespace platform
