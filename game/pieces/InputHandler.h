#pragma once

#include "platform/assets/EventChannel.h"
#include "platform/assets/SceneEvent.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/StateMachine.h"
#include "platform/assets/TextConstant.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/ListenerList.h"
#include "platform/input/InputAction.h"

namespace game {

class ContainerSlices;
class HammerTarget;
class SO_PieceManager;
class SelectVFX;
class TouchTutorial;

// Turns a tap into a game action: a ray from the main camera through the tapped point, and the
// tag of what it hits decides. A piece slot selects or deselects its piece; a container tests
// the selected piece against itself and fires CanRecive or CannotRecive; in hammer mode a
// container becomes the hammer's target. The first container or piece tap of a level reports
// the level's start to analytics.
//
// Taps count only while touchOn is true and the store screen is closed, and (except for the
// first-tap report and the hammer) only while the gameplay machine waits for a touch.
class InputHandler : public platform::Component {
public:
    platform::IntVariable* CurrentLevel = nullptr;
    // True once the level has had its first tap; the scene sets it back at each level's start.
    platform::BoolVariable* gameStarted = nullptr;
    TouchTutorial* tutorialManager = nullptr;
    // The gameplay machine.
    platform::StateMachine* SUB_FSM = nullptr;
    HammerTarget* hammerManager = nullptr;
    platform::Ref<platform::GameObject> CanvasStore;
    platform::TextEventChannel* OnFX = nullptr;
    platform::TextEventChannel* OnVibration = nullptr;
    const platform::TextConstant* TAG_SliceContainer = nullptr;
    const platform::TextConstant* TAG_TriggerPiece = nullptr;
    const platform::TextConstant* TAG_SelectVFX = nullptr;
    // The input gate; the scene binds it to InputOn.
    platform::BoolVariable* touchOn = nullptr;
    platform::InputActionAsset* inputActions = nullptr;
    platform::InputAction* touchAction = nullptr;
    platform::InputAction* mouseClickAction = nullptr;
    SO_PieceManager* pieceManager = nullptr;
    platform::SceneEvent<> CanRecive;
    platform::SceneEvent<> CannotRecive;
    platform::Ref<SelectVFX> select;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void HandleTouch(const platform::InputAction::CallbackContext& context);
    void HandleMouseClick(const platform::InputAction::CallbackContext& context);
    void PerformRaycastFromPosition(float x, float y);

private:
    bool Gate() const;
    void ReportFirstTap();
    void TouchContainer(ContainerSlices& container);
    void TouchPiece(platform::GameObject& area);
    int TutorialStep() const;

    using ListenerId = platform::ListenerList<const platform::InputAction::CallbackContext&>::ListenerId;
    ListenerId touchListener_ = 0;
    ListenerId mouseListener_ = 0;
};

}  // namespace game
