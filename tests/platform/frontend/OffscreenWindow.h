#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/frontend/Window.h"

namespace frontendtest {

// A window on SDL's offscreen driver; a failure to open it fails the test that asked, with SDL's
// reason.
inline std::unique_ptr<platform::Window> OpenOffscreen() {
    platform::WindowOptions options;
    options.offscreen = true;
    std::string error;
    auto window = platform::Window::Open(options, &error);
    EXPECT_NE(window, nullptr) << error;
    return window;
}

}  // namespace frontendtest
