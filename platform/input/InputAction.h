#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ListenerList.h"
#include "platform/core/Math.h"

namespace platform {

namespace detail {
struct InputDispatch;
}

// Where a physical tap came from. Each input action is bound to one source, so a tap reaches the
// actions of its own source only: a touch never also counts as a mouse click.
enum class PointerSource { Touch, Mouse };

enum class InputActionPhase { Disabled, Waiting, Started };

// A named input action bound to taps of one pointer source. While enabled, every tap of that source
// that the UI does not take starts it: `started` runs with the tap's screen position (Screen.h
// coordinates), in the engine's input stage. Main thread only.
class InputAction {
public:
    struct CallbackContext {
        const InputAction* action = nullptr;
        InputActionPhase phase = InputActionPhase::Started;
        PointerSource source = PointerSource::Touch;
        Vector2 position;  // screen pixels
        Vector2 ReadValue() const { return position; }
    };

    InputAction(std::string name, PointerSource binding);
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    PointerSource binding() const { return binding_; }

    void Enable();
    void Disable();
    bool enabled() const { return phase_ != InputActionPhase::Disabled; }
    InputActionPhase phase() const { return phase_; }

    // Subscribe with started.AddListener(handler), unsubscribe with started.RemoveListener(id); both
    // are safe from inside a handler (ListenerList.h).
    ListenerList<const CallbackContext&> started;

private:
    friend struct detail::InputDispatch;
    std::string name_;
    PointerSource binding_;
    InputActionPhase phase_ = InputActionPhase::Disabled;
};

// A set of input actions, as the content defines it.
class InputActionAsset {
public:
    static constexpr const char* kTouchAction = "TouchInput";
    static constexpr const char* kMouseAction = "MouseClick";

    // The game's two actions: "TouchInput" bound to touches and "MouseClick" bound to the mouse,
    // both disabled until their user enables them.
    static std::shared_ptr<InputActionAsset> CreateDefault();

    InputAction& AddAction(std::string name, PointerSource binding);
    // The first action of that name, or nullptr.
    InputAction* FindAction(std::string_view name) const;
    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }

private:
    std::vector<std::unique_ptr<InputAction>> actions_;
};

}  // namespace platform
