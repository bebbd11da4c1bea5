#pragma once

#include "platform/core/GameObject.h"

namespace content {

// The start-up scenes' screen: a root canvas named `name` over a dark background, with the
// product's name above the centre. The scene adds its own lines to the canvas.
platform::GameObject& BuildStartupScreen(const char* name);

}  // namespace content
