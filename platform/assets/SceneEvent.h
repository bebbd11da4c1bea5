#pragma once

#include "platform/core/ListenerList.h"

namespace platform {

// A list of callbacks that the content binds (a scene builder, or the asset database), run
// synchronously in binding order by Invoke. Nothing is caught: an exception reaches the caller,
// and the engine's callback boundary above it logs it. A callback bound to a target object is
// skipped once the target has been destroyed: events of persistent assets outlive the scene
// components they were bound to.
template <typename... Args>
using SceneEvent = ListenerList<Args...>;

}  // namespace platform
