/*
 * Picks the live camera from the shared instance list by priority, settling ties with a serial
 * stamped at each enable.
 */
#include "platform/render/VirtualCamera.h"

namespace platform {

namespace {
std::uint64_t g_enableCounter = 0;
}

VirtualCamera::VirtualCamera() {
    InstanceList<VirtualCamera>::Add(this);
}
VirtualCamera::VirtualCamera(int priority, float orthographicSize)
    : priority_(priority), orthographicSize_(orthographicSize) {
    InstanceList<VirtualCamera>::Add(this);
}
VirtualCamera::~VirtualCamera() {
    InstanceList<VirtualCamera>::Remove(this);
}

// Re-enabling a camera gives it a higher serial, so it wins over others of its priority: at
// priority 10, serial 3 beats serial 2.
void VirtualCamera::OnEnable() {
    enabledSerial_ = ++g_enableCounter;
}

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : All()) {
        if (!v->alive() || !v->isActiveAndEnabled()) {
            continue;
        }
        if (!best || v->priority_ > best->priority_ ||
            (v->priority_ == best->priority_ && v->enabledSerial_ > best->enabledSerial_)) {
            best = v;
        }
    }
    return best;
}

}  // namespace platform
