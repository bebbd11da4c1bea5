#include "content/game/DelayedCommand.h"

#include "platform/core/Time.h"

namespace content {

void DelayedCommand::Raise() {
    pending_.Kill();
    pending_ = platform::Delay(
        platform::Time::fixedDeltaTime(), [this] { platform::RaiseIfSet(channel, command); },
        platform::TimeKind::Real, this);
}

}  // namespace content
