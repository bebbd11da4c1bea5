#pragma once

#include <functional>
#include <memory>

namespace platform {

class Object;

// Which clock a delayed call, a tween or a wait runs on.
enum class TimeKind { Scaled, Real };

namespace detail {
struct DelayedCallState;
}

// Names one armed delayed call. Empty by default. Copies name the same call.
class DelayedCall {
public:
    DelayedCall() = default;
    // The call will not fire. Harmless on an empty, fired or killed handle.
    void Kill();
    // Armed and not yet fired, killed or dropped with its owner.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

private:
    friend DelayedCall Delay(float, std::function<void()>, TimeKind, const Object*);
    explicit DelayedCall(std::shared_ptr<detail::DelayedCallState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::DelayedCallState> state_;
};

// Calls fn once, at the tweens-and-delayed-calls stage of the first frame at which `seconds` have
// passed on the given clock (seconds <= 0: that stage of the current frame, or of the next frame
// when armed during or after it). Calls due at the same time fire in the order they were armed.
// With an owner, the call is dropped when the owner is destroyed. A throwing call is logged.
DelayedCall Delay(float seconds, std::function<void()> fn, TimeKind kind = TimeKind::Real,
                  const Object* owner = nullptr);

}  // namespace platform
