/*
 * Runs a small state machine: a trigger with a registered motion switches the state and restarts
 * its clock, and Update counts scaled time until the motion's length is reached, then falls back
 * to the default state. A trigger fired before its motion is added is recorded but changes no
 * state.
 */
#include "platform/render/Animator.h"

#include <utility>

#include "platform/core/Time.h"

namespace platform {

void Animator::AddMotion(std::string trigger, std::string state, float length) {
    motions_.insert_or_assign(std::move(trigger), Motion{std::move(state), length});
}

void Animator::SetTrigger(std::string_view name) {
    fired_.emplace_back(name);
    auto it = motions_.find(name);
    if (it == motions_.end()) {
        return;
    }
    // Name and length are copied, so replacing the motion later leaves the running one as it is.
    state_ = it->second.state;
    stateTime_ = 0.0f;
    stateLength_ = it->second.length;
    inMotion_ = true;
}

void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it != bools_.end()) {
        it->second = value;
    } else {
        bools_.emplace(std::string(name), value);
    }
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::Update() {
    stateTime_ += Time::deltaTime();
    if (inMotion_ && stateTime_ >= stateLength_) {
        state_ = defaultState_;
        stateTime_ = 0.0f;
        stateLength_ = 0.0f;
        inMotion_ = false;
    }
}

}  // namespace platform
