#pragma once

#include "platform/assets/SceneEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace cv {

// Base of scene components whose moments of life (creation, enabling, first frame, disabling,
// destruction) the scenes bind actions to. Each moment fires its event only when its switch is on. A
// derived component that overrides one of these steps replaces it, so that moment's event no longer
// fires unless the derived step calls the base.
class CV_LifecycleEvents : public platform::Component {
public:
    // Editing aids: the tint of a switch that is on or off.
    platform::Color enableColor{0.8f, 1.0f, 0.0f, 1.0f};
    platform::Color disableColor{0.8f, 0.8f, 0.8f, 1.0f};

    bool showActivated = false;
    bool showDeactivated = false;
    bool showDestruction = false;
    bool showCreated = false;
    bool showFirstFrame = false;

    platform::SceneEvent<> onCreated;
    platform::SceneEvent<> onActivated;
    platform::SceneEvent<> onDeactivated;
    platform::SceneEvent<> onFirstFrame;
    platform::SceneEvent<> onDestruction;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    platform::Color GetShowCreatedColor() const { return Tint(showCreated); }
    platform::Color GetShowActivatedColor() const { return Tint(showActivated); }
    platform::Color GetShowFirstFrameColor() const { return Tint(showFirstFrame); }
    platform::Color GetShowDeactivatedColor() const { return Tint(showDeactivated); }
    platform::Color GetShowDestructionColor() const { return Tint(showDestruction); }

private:
    platform::Color Tint(bool on) const { return on ? enableColor : disableColor; }
};

}  // namespace cv
