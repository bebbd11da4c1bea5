#pragma once

#include "platform/core/Component.h"
#include "platform/core/ListenerList.h"

namespace platform {

// A pressable UI element. A tap whose top-most UI hit is this button's object or lies below it goes
// to the button and to nothing else (UI.h): the button hears onPointerDown and onPointerUp, then
// onClick if it IsInteractable(). A button that is not interactable still takes the tap, so the
// world behind it never sees it.
class Button : public Component {
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // Interactable, active and enabled, and no enclosing fading group forbids it.
    bool IsInteractable() const;

    // How the front end shows the button while it is not interactable: faded with all it holds
    // (the default), or as it is, for a button whose own pictures tell what it offers now.
    enum class Transition { Fade, None };
    Transition transition() const { return transition_; }
    void SetTransition(Transition transition) { transition_ = transition; }

    ListenerList<> onClick;
    ListenerList<> onPointerDown;
    ListenerList<> onPointerUp;

    // What a tap on the button does. Each listener is an exception boundary (logged, the next goes
    // on).
    void Tap();

private:
    bool interactable_ = true;
    Transition transition_ = Transition::Fade;
};

}  // namespace platform
