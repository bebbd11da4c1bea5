#pragma once

#include <string>
#include <utility>

#include "platform/assets/Condition.h"

namespace game {

// Lets a channel listener's response through only while the named scene is active (exact,
// case-sensitive name).
class IsASpecificScene : public platform::Condition<std::string> {
public:
    std::string sceneName;

    IsASpecificScene() = default;
    explicit IsASpecificScene(std::string name) : sceneName(std::move(name)) {}

    // The payload of the gated raise is not looked at.
    bool Call(const std::string& payload) override;
    bool Call() const;
};

}  // namespace game
