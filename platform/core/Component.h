#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "platform/timing/Routine.h"

namespace platform {

namespace detail {
struct EngineState;
class StageList;
}  // namespace detail

class GameObject;
class Transform;

// A behaviour attached to a GameObject. Created only through GameObject::AddComponent, which owns it;
// gameObject() is already set while the derived constructor runs.
//
// Callback order:
//  - Awake, then OnEnable, when the component is added to an object that is active in the hierarchy
//    (deferred to the end of a build scope; an inactive object's components wake when it is first
//    activated). If Awake deactivates the object, OnEnable and Start do not run until it is active again.
//  - Start once, at the Start stage of the first frame in which the component is active and enabled,
//    before its first Update.
//  - Update once a frame while active and enabled, in creation order.
//  - OnDisable when it stops being active and enabled; OnEnable when it starts again.
//  - Destroy (deferred to the end of the frame): OnDisable (if enabled), then OnDestroy (if it woke).
// Every callback is an exception boundary: a throw is logged as an error and the frame goes on.
class Component : public Object {
public:
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // This empty Update marks the component as one that does not update: the engine stops calling it
    // (most components, a picture or a rectangle, have nothing to do each frame).
    virtual void Update() { updates_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // To the components of active objects that have woken.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    // A component shares its object's name.
    const std::string& name() const override;
    void SetName(std::string name) override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Starts a timed routine owned by this component: its body runs at once up to its first wait.
    // Refused (error logged, empty handle) while the object is inactive. Routines stop when the object
    // is deactivated or the component destroyed; disabling the component alone leaves them running.
    RoutineHandle StartRoutine(Routine routine);
    // Stops the routine if it is still running (from inside itself too: the body then ends at its next
    // wait). An empty or finished handle is ignored.
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

protected:
    Component();

private:
    friend class GameObject;
    friend struct detail::EngineState;
    friend class detail::StageList;
    friend class Engine;

    GameObject* gameObject_;
    bool enabled_ = true;
    bool awoken_ = false;     // Awake has run
    bool enabledOn_ = false;  // OnEnable has run without a matching OnDisable
    bool started_ = false;    // Start has run
    bool updates_ = true;     // false once the empty Update above has run: off the Update list
    bool destroyPending_ = false;
    std::uint64_t order_ = 0;  // creation order, from 1; set when the engine registers it
};

}  // namespace platform
