#pragma once

#include "platform/ui/Theme.h"

namespace content {

// The game's look: a deep blue-violet background, off-white rounded panels over soft shadows,
// green for the main action, blue for neutral ones, slate for secondary ones, and one type scale.
// RegisterScenes installs it for the front end; the scene builders take their colours and sizes
// from it.
const platform::Theme& GameTheme();

}  // namespace content
