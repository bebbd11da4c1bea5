#include "platform/core/Component.h"

#include "platform/core/EngineState.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneRevision.h"
#include "platform/log/Log.h"
#include "platform/timing/TimingState.h"

namespace platform {

Component::Component() : gameObject_(detail::ConstructingOwner()) {
    // Throwing here lets the other methods dereference gameObject_ without a check.
    if (gameObject_ == nullptr) {
        throw std::logic_error("A component is created with GameObject::AddComponent");
    }
}

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_->name();
}

void Component::SetName(std::string name) {
    gameObject_->SetName(std::move(name));
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    SceneRevision::Bump();
    if (!alive() || !awoken_) {
        return;  // an unwoken component gets its OnEnable when it wakes
    }
    auto& state = Engine::Get().state();
    if (enabled) {
        if (gameObject_->activeInHierarchy()) {
            state.WakeAndEnable(*this);
        }
    } else {
        state.DisableComponent(*this);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!MainThreadOnly("Component::StartRoutine")) {
        return {};
    }
    // Only the object's activity counts, so a disabled component on an active object can still
    // start routines.
    if (!alive() || !gameObject_->activeInHierarchy()) {
        Log::Error("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
        return {};
    }
    return Engine::Get().state().timing->StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    if (!MainThreadOnly("Component::StopRoutine")) {
        return;
    }
    // Current() is used because Get() throws when no engine exists, and then there is nothing to
    // stop.
    if (Engine* engine = Engine::Current()) {
        engine->state().timing->StopRoutine(handle);
    }
}

void Component::StopAllRoutines() {
    if (!MainThreadOnly("Component::StopAllRoutines")) {
        return;
    }
    if (Engine* engine = Engine::Current()) {
        engine->state().timing->StopRoutinesOf(*this);
    }
}

}  // namespace platform
