#pragma once

#include <functional>
#include <utility>

#include "platform/core/Object.h"
#include "platform/timing/DelayedCall.h"

namespace game {

// The managers are process-lifetime assets, but what they wait for belongs to the level on
// screen: a command armed in one game scene must never reach the next one. Each load of the game
// scene binds the managers to an object of that scene, and their delayed calls are armed with it
// as their owner, so unloading or reloading the scene drops every one of them.
class SceneOwner {
public:
    void Bind(platform::Ref<const platform::Object> owner) { owner_ = std::move(owner); }
    const platform::Ref<const platform::Object>& owner() const { return owner_; }

    // A real-time delayed call that dies with the bound object. Never bound (a manager used on
    // its own, outside a scene): an ordinary call. Bound to a scene that is gone: nothing is
    // armed, since nothing may act for that scene any more.
    platform::DelayedCall Delay(float seconds, std::function<void()> fn) const {
        if (owner_.destroyed()) {
            return {};
        }
        return platform::Delay(seconds, std::move(fn), platform::TimeKind::Real, owner_.get());
    }

private:
    platform::Ref<const platform::Object> owner_;
};

}  // namespace game
