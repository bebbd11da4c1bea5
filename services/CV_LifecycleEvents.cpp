/*
 * Forwards the component's life-cycle callbacks to scene events, reading each switch at the moment
 * of the call, so a switch changed while running counts from the next callback.
 */
#include "services/CV_LifecycleEvents.h"

namespace cv {

void CV_LifecycleEvents::Awake() {
    if (showCreated) {
        onCreated.Invoke();
    }
}

void CV_LifecycleEvents::OnEnable() {
    if (showActivated) {
        onActivated.Invoke();
    }
}

void CV_LifecycleEvents::Start() {
    if (showFirstFrame) {
        onFirstFrame.Invoke();
    }
}

void CV_LifecycleEvents::OnDisable() {
    if (showDeactivated) {
        onDeactivated.Invoke();
    }
}

void CV_LifecycleEvents::OnDestroy() {
    if (showDestruction) {
        onDestruction.Invoke();
    }
}

}  // namespace cv
