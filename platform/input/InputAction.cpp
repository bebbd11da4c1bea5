/*
 * Keeps each input action in the shared InstanceList from construction to destruction, where tap
 * delivery looks it up, and lets its phase decide whether it hears taps.
 */
#include "platform/input/InputAction.h"

#include <utility>

#include "platform/render/InstanceList.h"

namespace platform {

InputAction::InputAction(std::string name, PointerSource binding)
    : name_(std::move(name)), binding_(binding) {
    InstanceList<InputAction>::Add(this);
}

InputAction::~InputAction() {
    InstanceList<InputAction>::Remove(this);
}

void InputAction::Enable() {
    // Only a disabled action changes, so enabling again inside a `started` handler leaves the
    // Started phase in place.
    if (phase_ == InputActionPhase::Disabled) {
        phase_ = InputActionPhase::Waiting;
    }
}

void InputAction::Disable() {
    phase_ = InputActionPhase::Disabled;
}

std::shared_ptr<InputActionAsset> InputActionAsset::CreateDefault() {
    auto asset = std::make_shared<InputActionAsset>();
    asset->AddAction(kTouchAction, PointerSource::Touch);
    asset->AddAction(kMouseAction, PointerSource::Mouse);
    return asset;
}

InputAction& InputActionAsset::AddAction(std::string name, PointerSource binding) {
    // Held by pointer so the action's address survives vector growth; InstanceList and returned
    // references rely on it.
    actions_.push_back(std::make_unique<InputAction>(std::move(name), binding));
    return *actions_.back();
}

InputAction* InputActionAsset::FindAction(std::string_view name) const {
    for (const auto& a : actions_) {
        if (a->name() == name) {
            return a.get();
        }
    }
    return nullptr;
}

}  // namespace platform
