#pragma once

#include <cstddef>
#include <functional>

#include "platform/core/Math.h"
#include "platform/input/InputAction.h"

namespace platform {

// Physical taps enter here (from the window front end, or from a test) and are delivered in the
// current engine's next input stage, in the order queued, each exactly once:
//  0. the SDKs' screens (banner strips, a full-screen ad card, a purchase sheet: SdkScreens.h) may
//     take it; then it goes nowhere else, and mousePosition() stays;
//  1. a mouse tap first moves mousePosition() to its point;
//  2. the UI may take it (a button under the point: UI.h); then it goes nowhere else;
//  3. otherwise every enabled action bound to its source hears `started`, in the order the actions
//     were made.
// Each handler is an exception boundary: a throw is logged and delivery goes on. Taps queued while
// taps are being delivered wait for the next frame. Taps still queued when the engine is destroyed
// are dropped with it. Main thread only.
struct Input {
    static void QueueTap(Vector2 screenPoint, PointerSource source);
    // Where the mouse pointer was last seen (the last mouse tap), in screen pixels.
    static Vector2 mousePosition();
    static std::size_t pendingTapCount();
    // Asked before each tap of an input stage; once it answers true the stage stops, and the taps not
    // yet delivered stay queued for the next one (a run that is ending never sees them). A burst of
    // taps in one frame can take long, and an interrupt should not wait for its end. Empty: none.
    static void SetStopCheck(std::function<bool()> check);
};

}  // namespace platform
