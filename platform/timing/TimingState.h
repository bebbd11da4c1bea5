#pragma once

// The timing state of one engine, shared by the core and timing sources only; nothing outside
// platform/core and platform/timing includes this header.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/timing/DelayedCall.h"
#include "platform/timing/Routine.h"
#include "platform/timing/Tween.h"

namespace platform::detail {

struct EngineState;

// Clocks are compared with this slack: frames fed as 1/30 s do not add up to whole seconds exactly.
inline constexpr double kTimeSlack = 1e-6;

// Where a tween stands some time after its delay: the leg (one pass of a loop) it is in, the
// fraction of that leg played, already turned round on a backward leg (a yoyo's odd legs), and
// whether the last leg is over. A zero-length tween is at once over, at its end.
struct LegPosition {
    std::int64_t leg = 0;
    double fraction = 0.0;
    bool backward = false;
    bool finished = false;
};

// Pure: `run` seconds past the delay of a tween of `duration` per leg and `loops` legs (negative:
// without end).
LegPosition LegAt(double run, float duration, int loops, LoopType loopType);

enum class WaitKind { NextFrame = 0, Scaled = 1, Real = 2, None = 3 };

struct RoutineState {
    Component* owner = nullptr;
    std::shared_ptr<const LifeToken> ownerToken;
    std::vector<Routine::Handle> stack;  // the started routine at the bottom, nested ones above
    WaitKind wait = WaitKind::None;
    double due = 0.0;
    std::int64_t waitFrame = 0;
    bool running = false;  // inside a resume: stopping only marks
    bool stopped = false;
    bool finished = false;

    RoutineState() = default;
    RoutineState(const RoutineState&) = delete;
    RoutineState& operator=(const RoutineState&) = delete;
    ~RoutineState() { DestroyFrames(); }
    void DestroyFrames();
};

struct DelayedCallState {
    std::function<void()> fn;
    double due = 0.0;
    TimeKind kind = TimeKind::Real;
    std::shared_ptr<const LifeToken> ownerToken;  // null: no owner
    std::uint64_t seq = 0;
    bool active = true;
    bool Live() const { return active && (!ownerToken || ownerToken->alive); }
};

struct TweenCore {
    // settings
    bool isSequence = false;
    float duration = 0.0f;  // per leg; for a sequence the length of its timeline
    float delay = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool realTime = false;
    std::function<void()> onStart, onUpdate, onComplete;
    const void* target = nullptr;
    std::shared_ptr<const LifeToken> ownerToken;
    // plumbing of a value tween: capture reads the start value, apply sets the value at an eased fraction
    std::function<void()> capture;
    std::function<void(float)> apply;

    // state
    bool active = true;
    bool nested = false;
    bool started = false;      // delay over: start value read, OnStart called
    bool completed = false;    // reached its end (a nested one may be rewound)
    std::uint64_t order = 0;   // creation order among the engine's tweens
    double createdReal = 0.0;  // the clocks at creation: a top-level tween's delay counts from there
    double createdScaled = 0.0;
    double prevT = -1.0;

    // sequence timeline
    struct Item {
        std::shared_ptr<TweenCore> tween;  // or
        std::function<void()> callback;
        double at = 0.0;
        bool fired = false;
    };
    std::vector<Item> items;  // kept sorted by time (stable)
    double lastTweenAt = 0.0;
    double prevPos = -1.0;  // -1: before the start of the leg
    std::int64_t prevLeg = -1;

    bool Live() const { return active && (!ownerToken || ownerToken->alive); }
    double Span() const;  // delay + all legs (infinite loops: delay + one leg)
    void GotoTime(double t);
    void Complete();  // jump to the end and run OnComplete
    void Deactivate();
    void Timeline(double from, double to);
};

struct TimingState {
    std::vector<std::shared_ptr<RoutineState>> routines;
    std::vector<std::shared_ptr<DelayedCallState>> calls;
    std::vector<std::shared_ptr<TweenCore>> tweens;  // top level, creation order
    // The top-level tweens of each target, so that killing one target's tweens does not walk every
    // tween: a burst of taps kills and makes a few tweens per tap. A list may also hold tweens that
    // stopped since; they are dropped when the list is next walked or at the end of the update pass.
    std::unordered_map<const void*, std::vector<std::shared_ptr<TweenCore>>> byTarget;
    std::uint64_t nextTweenOrder = 1;
    std::uint64_t nextSeq = 1;
    TweenCapacity capacity;

    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutinesOf(const Component& owner);
    void Step(RoutineState& state);

    // Keeps byTarget in step with a top-level tween's target.
    void IndexTarget(const std::shared_ptr<TweenCore>& core);
    void UnindexTarget(const TweenCore& core);
    // Drops from a target's list what is no longer a running top-level tween of that target.
    void PruneTarget(const void* target);
    int KillTweensOf(const void* target, bool complete);

    void ResumeRoutines(EngineState& engine);
    void UpdateTweensAndCalls(EngineState& engine);
    void Clear();
};

TimingState& Timing();
std::shared_ptr<TweenCore> NewCore(float duration);

}  // namespace platform::detail
