#include "platform/timing/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/EngineState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/Transform.h"
#include "platform/timing/TimingState.h"

namespace platform {

namespace detail {

namespace {
constexpr const char* kWho = "Tween";

int LegCount(int loops) {
    return loops < 0 ? 1 : std::max(loops, 1);
}
}  // namespace

std::shared_ptr<TweenCore> NewCore(float duration) {
    if (!MainThreadOnly("Tween")) {
        return nullptr;
    }
    auto& engine = Engine::Get().state();
    auto core = std::make_shared<TweenCore>();
    core->duration = duration;
    core->order = engine.timing->nextTweenOrder++;
    core->createdReal = engine.unscaledTime;
    core->createdScaled = engine.time;
    engine.timing->tweens.push_back(core);
    return core;
}

double TweenCore::Span() const {
    return delay + static_cast<double>(LegCount(loops)) * std::max(duration, 0.0f);
}

// Reaches down through nested sequences, so a handle to a child also reports inactive once its
// sequence is killed.
void TweenCore::Deactivate() {
    active = false;
    for (auto& item : items) {
        if (item.tween) {
            item.tween->Deactivate();
        }
    }
}

LegPosition LegAt(double run, float duration, int loops, LoopType loopType) {
    const bool infinite = loops < 0;
    const int legs = LegCount(loops);
    LegPosition at;
    double legPos = 0.0;
    if (duration <= 0.0f) {
        at.leg = infinite ? 0 : legs - 1;
        at.finished = true;
    } else if (!infinite && run + kTimeSlack >= static_cast<double>(legs) * duration) {
        at.leg = legs - 1;
        legPos = duration;
        at.finished = true;
    } else {
        at.leg = static_cast<std::int64_t>(std::floor(run / duration));
        legPos = run - static_cast<double>(at.leg) * duration;
        if (legPos + kTimeSlack >= duration) {  // a whole number of legs: the next leg begins
            at.leg += 1;
            legPos = 0.0;
        }
    }
    at.backward = loopType == LoopType::Yoyo && at.leg % 2 == 1;
    at.fraction = duration > 0.0f ? legPos / duration : 1.0;
    if (at.backward) {
        at.fraction = 1.0 - at.fraction;
    }
    return at;
}

void TweenCore::GotoTime(double t) {
    if (!Live()) {
        return;
    }
    if (t + kTimeSlack < delay) {
        // Moved back before its start (a rewound nested tween): show the start again.
        if (started && prevT + kTimeSlack >= delay) {
            if (isSequence) {
                Timeline(prevPos, -1.0);
                prevLeg = -1;
                prevPos = -1.0;
            } else if (apply) {
                Guarded("tween setter", kWho, [&] { apply(Evaluate(ease, 0.0f)); });
            }
            completed = false;
        }
        prevT = t;
        return;
    }
    if (!started) {
        started = true;
        if (capture) {
            Guarded("tween getter", kWho, capture);
        }
        if (onStart) {
            Guarded("OnStart", kWho, onStart);
        }
        if (!Live()) {
            return;
        }
    }
    const LegPosition at = LegAt(std::max(t - delay, 0.0), duration, loops, loopType);
    const std::int64_t leg = at.leg;
    const bool backward = at.backward;
    const bool finished = at.finished;
    const float eased = Evaluate(ease, static_cast<float>(at.fraction));
    if (isSequence) {
        const double pos = static_cast<double>(eased) * duration;
        if (leg != prevLeg) {
            if (prevLeg >= 0) {
                const bool wasBackward = loopType == LoopType::Yoyo && prevLeg % 2 == 1;
                Timeline(prevPos, wasBackward ? 0.0 : duration);  // finish the leg that ended
                if (!Live()) {
                    return;
                }
                if (!backward && loopType == LoopType::Restart) {
                    Timeline(duration, -1.0);
                }
                if (!Live()) {
                    return;
                }
            }
            if (backward) {
                prevPos = duration;
            } else {
                prevPos = -1.0;
                for (auto& item : items) {
                    item.fired = false;
                }
            }
            prevLeg = leg;
        }
        Timeline(prevPos, pos);
        prevPos = pos;
    } else if (apply) {
        Guarded("tween setter", kWho, [&] { apply(eased); });
    }
    if (!Live()) {
        return;
    }
    prevT = t;
    if (onUpdate) {
        Guarded("OnUpdate", kWho, onUpdate);
    }
    if (!Live()) {
        return;
    }
    if (!finished) {
        completed = false;
    } else if (!completed) {
        completed = true;
        if (onComplete) {
            Guarded("OnComplete", kWho, onComplete);
        }
    }
}

// Moves the items from one sequence position to another. Going forward they run in time order;
// going back they run in reverse, so where several tweens change one value, the earliest has the
// last word.
void TweenCore::Timeline(double from, double to) {
    const size_t n = items.size();
    if (to >= from) {
        for (size_t i = 0; i < n && Live(); ++i) {
            Item& item = items[i];
            if (item.callback) {
                if (!item.fired && item.at <= to + kTimeSlack) {
                    item.fired = true;
                    Guarded("sequence callback", kWho, item.callback);
                }
                continue;
            }
            const auto child = item.tween;  // keeps it alive through its callbacks
            if (!child->Live() || to - item.at + kTimeSlack < 0.0) {
                continue;
            }
            // A child that had already ended at the previous position is left alone, or it would
            // overwrite later tweens of the same value. Example: placed at 1 with a span of 2, it
            // is skipped once from reaches 3.
            if (child->completed && from - item.at >= child->Span()) {
                continue;
            }
            // The slack lets a child start a hair early, so the time is clamped to 0.
            child->GotoTime(std::max(to - item.at, 0.0));
        }
    } else {
        for (size_t i = n; i-- > 0 && Live();) {
            Item& item = items[i];
            if (item.callback) {
                continue;
            }
            const auto child = item.tween;
            // The old position had not reached this child, so there is nothing to undo.
            if (!child->Live() || from - item.at < 0.0) {
                continue;
            }
            // The time may be negative here; GotoTime takes that as a move to before the start and
            // shows the start value.
            child->GotoTime(to - item.at);
        }
    }
}

void TweenCore::Complete() {
    if (!Live() || completed) {
        return;
    }
    if (loops < 0) {
        // An endless tween ends with the leg it is in.
        const double into = started && duration > 0.0f ? std::max(prevT - delay, 0.0) / duration : 0.0;
        // Example: duration 2 and 5 seconds run give 2.5 legs, so loops becomes 3 and the tween
        // ends with its third leg. One that has not started gets a single leg.
        loops = static_cast<int>(std::floor(into)) + 1;
    }
    // The extra second puts the time clearly past the end despite rounding. A tween still in its
    // delay passes through its start here too, so the start value is read and OnStart runs.
    GotoTime(Span() + 1.0);
}

void TimingState::IndexTarget(const std::shared_ptr<TweenCore>& core) {
    if (core->target != nullptr) {
        byTarget[core->target].push_back(core);
    }
}

void TimingState::UnindexTarget(const TweenCore& core) {
    const auto it = byTarget.find(core.target);
    if (it == byTarget.end()) {
        return;
    }
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &core; }),
               list.end());
    if (list.empty()) {
        byTarget.erase(it);
    }
}

void TimingState::PruneTarget(const void* target) {
    const auto it = byTarget.find(target);
    if (it == byTarget.end()) {
        return;
    }
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& c) { return !c->active || c->nested || c->target != target; }),
               list.end());
    if (list.empty()) {
        byTarget.erase(it);
    }
}

int TimingState::KillTweensOf(const void* target, bool complete) {
    PruneTarget(target);
    const auto it = byTarget.find(target);
    if (it == byTarget.end()) {
        return 0;
    }
    // In creation order, as a walk of all tweens would meet them. Over a copy: completion callbacks
    // may make tweens of this target (they live on) or kill some of these (they are skipped), and
    // may rehash the index.
    auto& list = it->second;
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->order < b->order; });
    const std::vector<std::shared_ptr<TweenCore>> snapshot = list;
    int killed = 0;
    for (const auto& core : snapshot) {
        if (core->target != target || core->nested || !core->Live() || core->completed) {
            continue;
        }
        if (complete) {
            core->Complete();
        }
        core->Deactivate();
        ++killed;
    }
    PruneTarget(target);
    return killed;
}

}  // namespace detail

namespace {

template <typename T, typename Lerp>
Tween ValueTween(std::function<T()> getter, std::function<void(T)> setter, T end, float duration, Lerp lerp) {
    auto core = detail::NewCore(duration);
    if (!core) {
        return {};
    }
    // The two closures share this value: capture writes it at the start and apply reads it on each
    // step. Without a getter it keeps its default.
    auto start = std::make_shared<T>();
    core->capture = [getter = std::move(getter), start] {
        if (getter) {
            *start = getter();
        }
    };
    core->apply = [setter = std::move(setter), start, end, lerp](float e) {
        if (setter) {
            setter(lerp(*start, end, e));
        }
    };
    return Tween(core);
}

Tween OnTransform(Tween tween, Transform& t) {
    // The target lets KillTweensOf find the tween by transform. The owner ends it with the game
    // object, which matters because the closures hold a plain Transform pointer.
    tween.SetTarget(&t).SetOwner(&t.gameObject());
    return tween;
}

Vector3 LerpV3(Vector3 a, Vector3 b, float e) {
    return Vector3::LerpUnclamped(a, b, e);
}

Tween RotateTween(Transform& t, Vector3 end, float duration, RotateMode mode, bool local) {
    Transform* tp = &t;
    auto core = detail::NewCore(duration);
    if (!core) {
        return {};
    }
    struct Range {
        Vector3 from, to;
    };
    auto range = std::make_shared<Range>();
    core->capture = [tp, range, end, mode, local] {
        range->from = local ? tp->localEulerAngles() : tp->eulerAngles();
        range->to = end;
        if (mode == RotateMode::Fast) {
            const Vector3 f = range->from;
            // Fast takes the shorter way round on each axis: from 350 to 10 the end becomes 370, a
            // turn of +20 instead of -340. Other modes use the end angles as given.
            range->to = {f.x + Mathf::DeltaAngle(f.x, end.x), f.y + Mathf::DeltaAngle(f.y, end.y),
                         f.z + Mathf::DeltaAngle(f.z, end.z)};
        }
    };
    core->apply = [tp, range, local](float e) {
        const Vector3 v = Vector3::LerpUnclamped(range->from, range->to, e);
        if (local) {
            tp->SetLocalEulerAngles(v);
        } else {
            tp->SetEulerAngles(v);
        }
    };
    return OnTransform(Tween(core), t);
}

Tween JumpTween(Transform& t, Vector3 end, float power, int numJumps, float duration, bool local) {
    Transform* tp = &t;
    const int jumps = std::max(numJumps, 1);
    auto core = detail::NewCore(duration);
    if (!core) {
        return {};
    }
    auto start = std::make_shared<Vector3>();
    core->capture = [tp, start, local] { *start = local ? tp->localPosition() : tp->position(); };
    core->apply = [tp, start, end, power, jumps, local](float e) {
        // Each jump is an arc: up with an out-quad, down with an in-quad, over its share of the way.
        const float phase = e * static_cast<float>(jumps);
        // With 2 jumps, e = 0.25 gives phase 0.5, so u is 0 and the height is the full power; at e
        // = 0.5 phase is 1, so u is -1 and the height is 0, the landing between the jumps.
        const float within = phase - std::floor(phase);
        const float u = 2.0f * within - 1.0f;
        // An ease that overshoots gives e above 1; without this case the object would begin
        // another hop past the end.
        const float height = e >= 1.0f ? 0.0f : power * (1.0f - u * u);
        Vector3 p = Vector3::LerpUnclamped(*start, end, e);
        p.y += height;
        if (local) {
            tp->SetLocalPosition(p);
        } else {
            tp->SetPosition(p);
        }
    };
    return OnTransform(Tween(core), t);
}

}  // namespace

// ---- settings

Tween& Tween::SetDelay(float seconds) {
    if (core_) {
        core_->delay = std::max(seconds, 0.0f);
    }
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (core_) {
        core_->loops = loops == 0 ? 1 : loops;
        core_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetEase(Ease ease) {
    if (core_) {
        core_->ease = ease;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool realTime) {
    if (core_) {
        core_->realTime = realTime;
    }
    return *this;
}
Tween& Tween::OnStart(std::function<void()> callback) {
    if (core_) {
        core_->onStart = std::move(callback);
    }
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (core_) {
        core_->onUpdate = std::move(callback);
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (core_) {
        core_->onComplete = std::move(callback);
    }
    return *this;
}
Tween& Tween::SetTarget(const void* target) {
    if (!core_ || core_->target == target || !MainThreadOnly("Tween::SetTarget")) {
        return *this;
    }
    // Only a running top-level tween is ever killed by target, so only such a one is indexed.
    const bool indexed = core_->active && !core_->nested;
    if (indexed) {
        detail::Timing().UnindexTarget(*core_);
    }
    core_->target = target;
    if (indexed) {
        detail::Timing().IndexTarget(core_);
    }
    return *this;
}
Tween& Tween::SetOwner(const Object* owner) {
    if (core_) {
        core_->ownerToken = owner ? owner->lifeToken() : nullptr;
    }
    return *this;
}

void Tween::Kill(bool complete) {
    // A nested tween belongs to its sequence and cannot be killed alone.
    if (!core_ || core_->nested || !core_->Live() || core_->completed || !MainThreadOnly("Tween::Kill")) {
        return;
    }
    if (complete) {
        core_->Complete();
    }
    core_->Deactivate();
}

bool Tween::IsActive() const {
    // A nested tween at its end still counts as active, since its sequence may rewind it.
    return core_ && core_->Live() && !(core_->completed && !core_->nested);
}

float Tween::duration() const {
    return core_ ? core_->duration : 0.0f;
}

// ---- value tweens

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                float duration) {
    return ValueTween<float>(std::move(getter), std::move(setter), endValue, duration, Mathf::LerpUnclamped);
}

Tween Tween::To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float duration) {
    return ValueTween<int>(
        std::move(getter), std::move(setter), endValue, duration, [](int a, int b, float e) {
            // Rounds to the nearest integer; in the default rounding mode halves go to the even
            // one, so 0 to 5 at e = 0.5 gives 2.
            return static_cast<int>(std::nearbyint(static_cast<float>(a) + static_cast<float>(b - a) * e));
        });
}

Tween Tween::To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                float duration) {
    return ValueTween<Color>(std::move(getter), std::move(setter), endValue, duration, Color::LerpUnclamped);
}

Tween Tween::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
                float duration) {
    return ValueTween<Vector2>(std::move(getter), std::move(setter), endValue, duration,
                               Vector2::LerpUnclamped);
}

Tween Tween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
                float duration) {
    return ValueTween<Vector3>(std::move(getter), std::move(setter), endValue, duration, LerpV3);
}

// ---- sequences

Sequence Sequence::Create() {
    auto core = detail::NewCore(0.0f);
    if (!core) {
        return {};
    }
    core->isSequence = true;
    // Linear keeps timeline positions equal to elapsed time; the default OutQuad would shift the
    // moment at which each item plays.
    core->ease = Ease::Linear;
    return Sequence(core);
}

namespace {
void Place(detail::TweenCore& seq, detail::TweenCore::Item item) {
    // An item goes after those with the same time, so items placed at one position run in the
    // order they were added.
    auto it = std::upper_bound(seq.items.begin(), seq.items.end(), item.at,
                               [](double at, const detail::TweenCore::Item& i) { return at < i.at; });
    seq.items.insert(it, std::move(item));
}

// Takes a top-level tween into the sequence; false when it cannot be nested.
bool Adopt(detail::TweenCore& seq, const Tween& tween, std::shared_ptr<detail::TweenCore>& out) {
    out = tween.core();
    if (!out || out.get() == &seq || out->nested || !out->active || out->started) {
        return false;
    }
    auto& timing = detail::Timing();
    timing.tweens.erase(std::remove(timing.tweens.begin(), timing.tweens.end(), out), timing.tweens.end());
    timing.UnindexTarget(*out);
    out->nested = true;
    if (out->loops < 0) {
        out->loops = 1;  // a timeline needs an end
    }
    return true;
}
}  // namespace

Sequence& Sequence::Insert(float atPosition, const Tween& tween) {
    std::shared_ptr<detail::TweenCore> child;
    if (!core_ || !Adopt(*core_, tween, child)) {
        return *this;
    }
    const double at = std::max(atPosition, 0.0f);
    core_->lastTweenAt = at;
    // The span is read now, so give the child its delay and loops before inserting it. Example: at
    // 2 with a span of 2, a sequence of length 3 grows to 4.
    core_->duration = std::max(core_->duration, static_cast<float>(at + child->Span()));
    Place(*core_, {child, nullptr, at, false});
    return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
    return core_ ? Insert(core_->duration, tween) : *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    // Starts together with the tween inserted last; callbacks and appended intervals do not move
    // that position.
    return core_ ? Insert(static_cast<float>(core_->lastTweenAt), tween) : *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (core_) {
        core_->duration += std::max(seconds, 0.0f);
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (!core_) {
        return *this;
    }
    const float s = std::max(seconds, 0.0f);
    // Every item shifts by the same amount, and lastTweenAt with them, so a later Join still lines
    // up with its tween.
    for (auto& item : core_->items) {
        item.at += s;
    }
    core_->lastTweenAt += s;
    core_->duration += s;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    return core_ ? InsertCallback(core_->duration, std::move(callback)) : *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> callback) {
    // An empty callback must not get in: Timeline takes an item without a callback for a tween and
    // would use its null pointer.
    if (!core_ || !callback) {
        return *this;
    }
    const double at = std::max(atPosition, 0.0f);
    core_->duration = std::max(core_->duration, static_cast<float>(at));
    Place(*core_, {nullptr, std::move(callback), at, false});
    return *this;
}

// ---- transform tweens

Tween MoveTo(Transform& t, Vector3 worldPosition, float duration) {
    Transform* tp = &t;
    return OnTransform(Tween::To([tp] { return tp->position(); }, [tp](Vector3 v) { tp->SetPosition(v); },
                                 worldPosition, duration),
                       t);
}

Tween LocalMoveTo(Transform& t, Vector3 localPosition, float duration) {
    Transform* tp = &t;
    return OnTransform(Tween::To([tp] { return tp->localPosition(); },
                                 [tp](Vector3 v) { tp->SetLocalPosition(v); }, localPosition, duration),
                       t);
}

Tween ScaleTo(Transform& t, Vector3 localScale, float duration) {
    Transform* tp = &t;
    return OnTransform(Tween::To([tp] { return tp->localScale(); }, [tp](Vector3 v) { tp->SetLocalScale(v); },
                                 localScale, duration),
                       t);
}

Tween ScaleTo(Transform& t, float uniformScale, float duration) {
    return ScaleTo(t, Vector3{uniformScale, uniformScale, uniformScale}, duration);
}

Tween RotateTo(Transform& t, Vector3 worldEulerAngles, float duration, RotateMode mode) {
    return RotateTween(t, worldEulerAngles, duration, mode, false);
}

Tween LocalRotateTo(Transform& t, Vector3 localEulerAngles, float duration, RotateMode mode) {
    return RotateTween(t, localEulerAngles, duration, mode, true);
}

Tween Jump(Transform& t, Vector3 worldPosition, float power, int numJumps, float duration) {
    return JumpTween(t, worldPosition, power, numJumps, duration, false);
}

Tween LocalJump(Transform& t, Vector3 localPosition, float power, int numJumps, float duration) {
    return JumpTween(t, localPosition, power, numJumps, duration, true);
}

// ---- global

int KillTweensOf(const void* target, bool complete) {
    if (target == nullptr || !MainThreadOnly("KillTweensOf")) {
        return 0;
    }
    return detail::Timing().KillTweensOf(target, complete);
}

void SetTweenCapacity(int tweens, int sequences) {
    auto& timing = detail::Timing();
    timing.capacity = {std::max(tweens, 0), std::max(sequences, 0)};
    // Only reserves memory; the numbers do not limit how many tweens can exist.
    timing.tweens.reserve(static_cast<size_t>(timing.capacity.tweens + timing.capacity.sequences));
}

TweenCapacity GetTweenCapacity() {
    return detail::Timing().capacity;
}

// A sequence counts as one, whatever it contains.
int ActiveTweenCount() {
    const auto& list = detail::Timing().tweens;
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const auto& c) { return c->Live() && !c->completed; }));
}

}  // namespace platform
