#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

// The animation state machine of a model (the hammer's swing), reduced to what the game and the
// front end use: triggers and booleans are recorded, and a trigger that has a motion (asset data:
// AddMotion) switches stateName() to that motion for its length, after which the animator returns
// to its default state. The front end reads stateName() and stateTime() to pose the model. Time
// runs on the scaled clock while the object is active.
class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::string defaultState)
        : defaultState_(defaultState), state_(std::move(defaultState)) {}

    // Data: the trigger `trigger` plays the motion `state`, lasting `length` seconds.
    void AddMotion(std::string trigger, std::string state, float length);

    void SetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // Every trigger set so far, in order.
    const std::vector<std::string>& firedTriggers() const { return fired_; }
    const std::string& stateName() const { return state_; }
    float stateTime() const { return stateTime_; }
    const std::string& defaultState() const { return defaultState_; }

    void Update() override;

private:
    struct Motion {
        std::string state;
        float length;
    };
    std::map<std::string, Motion, std::less<>> motions_;
    std::map<std::string, bool, std::less<>> bools_;
    std::vector<std::string> fired_;
    std::string defaultState_ = "Idle";
    std::string state_ = "Idle";
    float stateTime_ = 0.0f;
    float stateLength_ = 0.0f;
    bool inMotion_ = false;  // a triggered motion runs; the default state has no end
};

}  // namespace platform
