#pragma once

#include <functional>
#include <memory>

#include "platform/core/Math.h"
#include "platform/timing/DelayedCall.h"
#include "platform/timing/Ease.h"

namespace platform {

class Object;
class Transform;

namespace detail {
struct TweenCore;
}

enum class LoopType { Restart, Yoyo };
// Fast: the shortest way to the target angles (never beyond 360); FastBeyond360: from the current
// angles to the given ones exactly, whole turns included.
enum class RotateMode { Fast, FastBeyond360 };

// Names one tween (or sequence). Empty by default; copies name the same tween. Settings are made
// right after creation, before the tween's first update.
//
// Timing: a tween runs at the tweens stage of each frame on its clock (scaled by default). Its delay
// counts from creation; when the delay is over it reads its start value and calls OnStart; a loop of
// n legs takes n x duration (duration is per leg, Yoyo legs run backwards every other time, -1 loops
// forever); OnUpdate after each step; OnComplete after the last leg. A tween of zero or negative
// duration completes at its first update. The default ease is OutQuad (Linear for sequences).
// A tween is dropped without callbacks when its owner is destroyed; callbacks and setters are
// exception boundaries (logged, the tween goes on).
class Tween {
public:
    Tween() = default;

    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetEase(Ease ease);
    Tween& SetUpdate(bool realTime);
    Tween& SetUpdate(TimeKind kind) { return SetUpdate(kind == TimeKind::Real); }
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    // What KillTweensOf matches (any address: an object, a transform, a field).
    Tween& SetTarget(const void* target);
    // Dropped (no OnComplete) when the owner is destroyed.
    Tween& SetOwner(const Object* owner);

    // Stops the tween. A plain kill never runs OnComplete; with complete, the tween first jumps to its
    // end values and runs OnComplete. A tween nested in a sequence is killed with its sequence only.
    void Kill(bool complete = false);
    // Created and not yet completed or killed.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    // Leg duration in seconds.
    float duration() const;

    friend bool operator==(const Tween& a, const Tween& b) { return a.core_ == b.core_; }

    // Tweens of a value through a getter and a setter.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                    float duration);
    static Tween To(std::function<int()> getter, std::function<void(int)> setter, int endValue,
                    float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                    float duration);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                    float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                    float duration);

    // For the timing sources: a handle to a core made by them.
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

protected:
    std::shared_ptr<detail::TweenCore> core_;
};

// A timeline of tweens and callbacks. Append puts a tween at the end of the timeline, Join at the
// start of the item appended or inserted last, Insert at a given time; callbacks run when the
// timeline passes their time. A tween given to a sequence belongs to it (its own clock no longer
// applies; if its owner is destroyed it stops being played); its start value is read when the timeline
// reaches it. Make a tween's settings before adding it.
class Sequence : public Tween {
public:
    // An empty handle; use Create.
    Sequence() = default;
    static Sequence Create();

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atPosition, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atPosition, std::function<void()> callback);

    Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Self(Tween::SetLoops(loops, type));
    }
    Sequence& SetEase(Ease ease) { return Self(Tween::SetEase(ease)); }
    Sequence& SetUpdate(bool realTime) { return Self(Tween::SetUpdate(realTime)); }
    Sequence& SetUpdate(TimeKind kind) { return Self(Tween::SetUpdate(kind)); }
    Sequence& OnStart(std::function<void()> c) { return Self(Tween::OnStart(std::move(c))); }
    Sequence& OnUpdate(std::function<void()> c) { return Self(Tween::OnUpdate(std::move(c))); }
    Sequence& OnComplete(std::function<void()> c) { return Self(Tween::OnComplete(std::move(c))); }
    Sequence& SetTarget(const void* target) { return Self(Tween::SetTarget(target)); }
    Sequence& SetOwner(const Object* owner) { return Self(Tween::SetOwner(owner)); }

private:
    using Tween::Tween;
    Sequence& Self(Tween&) { return *this; }
};

// Tweens of a transform; their target is the transform and their owner its game object.
Tween MoveTo(Transform& transform, Vector3 worldPosition, float duration);
Tween LocalMoveTo(Transform& transform, Vector3 localPosition, float duration);
Tween ScaleTo(Transform& transform, Vector3 localScale, float duration);
Tween ScaleTo(Transform& transform, float uniformScale, float duration);
Tween RotateTo(Transform& transform, Vector3 worldEulerAngles, float duration,
               RotateMode mode = RotateMode::Fast);
Tween LocalRotateTo(Transform& transform, Vector3 localEulerAngles, float duration,
                    RotateMode mode = RotateMode::Fast);
// numJumps arcs of height `power` (world units) while moving to the world position.
Tween Jump(Transform& transform, Vector3 worldPosition, float power, int numJumps, float duration);
Tween LocalJump(Transform& transform, Vector3 localPosition, float power, int numJumps, float duration);

// Kills every tween and sequence (not nested ones) whose target is `target`; returns how many.
int KillTweensOf(const void* target, bool complete = false);
// Room reserved for running tweens and sequences; more still run (the room grows).
void SetTweenCapacity(int tweens, int sequences);
struct TweenCapacity {
    int tweens = 0;
    int sequences = 0;
};
TweenCapacity GetTweenCapacity();
// Running top-level tweens and sequences.
int ActiveTweenCount();

}  // namespace platform
