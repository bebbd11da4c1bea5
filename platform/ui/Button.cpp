/*
 * Decides whether a button may act by combining its own switch with the canvas groups on and above
 * its object, and turns a tap into listener calls that end in a click only if the button may still
 * act.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {

bool Button::IsInteractable() const {
    if (!interactable_ || !isActiveAndEnabled()) {
        return false;
    }
    for (const Transform* t = &transform(); t; t = t->parent()) {
        bool stop = false;
        for (const CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) {
                continue;
            }
            if (!g->interactable()) {
                return false;
            }
            // The climb ends after this object is finished, not here, so a second group beside
            // this one can still forbid the button.
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) {
            break;
        }
    }
    return true;
}

void Button::Tap() {
    auto run = [this](const ListenerList<>& list, const char* what) {
        list.ForEach([&](const auto& callback) { detail::Guarded(what, name(), callback); });
    };
    run(onPointerDown, "button pointer down");
    run(onPointerUp, "button pointer up");
    // A pointer listener may have switched the button off: the click asks again.
    if (IsInteractable()) {
        run(onClick, "button click");
    }
}

}  // namespace platform
