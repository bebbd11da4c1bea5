#pragma once

#include <string>

#include "platform/assets/EventChannel.h"
#include "platform/core/Component.h"
#include "platform/timing/DelayedCall.h"

namespace content {

// A scene's own command: raises `command` on `channel` one fixed time step after Raise is
// called. The scenes drive a few moves of the machines themselves ("generate_level" after the
// load phase, "start_game" on entering "INGAME"); raising them a step later keeps them out of
// the state-entry call that asked for them, like every handler of the level cycle. The call
// belongs to this component, so it dies with the scene.
class DelayedCommand : public platform::Component {
public:
    platform::TextEventChannel* channel = nullptr;
    std::string command;

    void Raise();

private:
    platform::DelayedCall pending_;
};

}  // namespace content
