#include "game/pieces/InputHandler.h"

#include <exception>
#include <string>

#include "game/board/ContainerSlices.h"
#include "game/board/SO_BoardManager.h"
#include "game/meta/MachineNames.h"
#include "game/pieces/SO_PieceManager.h"
#include "game/pieces/SelectVFX.h"
#include "game/pieces/TouchCallees.h"
#include "platform/assets/Tag.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Physics.h"
#include "services/CV_Analytics.h"
#include "services/CV_Logs.h"

namespace game {
namespace {
using cv::CV_Logs;
using Color = CV_Logs::LOG_COLOR;
constexpr const char* kPrefix = "Input Handler : ";
}  // namespace

// Without an action asset the two action pointers keep the values they had, and OnEnable skips a
// null one.
void InputHandler::Awake() {
    if (inputActions != nullptr) {
        touchAction = inputActions->FindAction(platform::InputActionAsset::kTouchAction);
        mouseClickAction = inputActions->FindAction(platform::InputActionAsset::kMouseAction);
    }
    if (TAG_SelectVFX != nullptr) {
        platform::GameObject* marker = platform::TagRegistry::FindFirst(*TAG_SelectVFX);
        select = platform::Ref<SelectVFX>(marker != nullptr ? marker->GetComponent<SelectVFX>() : nullptr);
    }
}

// Subscribing on every enable (and only when not subscribed yet) lets a disabled handler come
// back to life with its input.
void InputHandler::OnEnable() {
    if (touchAction != nullptr) {
        touchAction->Enable();
        if (touchListener_ == 0) {
            touchListener_ = touchAction->started.AddListener(
                [this](const platform::InputAction::CallbackContext& c) { HandleTouch(c); });
        }
    }
    if (mouseClickAction != nullptr) {
        mouseClickAction->Enable();
        if (mouseListener_ == 0) {
            mouseListener_ = mouseClickAction->started.AddListener(
                [this](const platform::InputAction::CallbackContext& c) { HandleMouseClick(c); });
        }
    }
}

// The listeners capture this, so they are removed here; setting the ids to 0 is what lets OnEnable
// subscribe again, since it takes 0 to mean not subscribed.
void InputHandler::OnDisable() {
    if (touchAction != nullptr) {
        touchAction->Disable();
        touchAction->started.RemoveListener(touchListener_);
    }
    if (mouseClickAction != nullptr) {
        mouseClickAction->Disable();
        mouseClickAction->started.RemoveListener(mouseListener_);
    }
    touchListener_ = 0;
    mouseListener_ = 0;
}

// An unbound touchOn or store reference does not block input; a bound one blocks it while touchOn
// is false or the store is active in the hierarchy.
bool InputHandler::Gate() const {
    if (touchOn != nullptr && !touchOn->Value()) {
        return false;
    }
    const platform::GameObject* store = CanvasStore.get();
    return store == nullptr || !store->activeInHierarchy();
}

void InputHandler::HandleTouch(const platform::InputAction::CallbackContext& context) {
    if (!Gate()) {
        return;
    }
    PerformRaycastFromPosition(context.position.x, context.position.y);
}

void InputHandler::HandleMouseClick(const platform::InputAction::CallbackContext&) {
    if (!Gate()) {
        return;
    }
    // The click's own context is not used; the pointer position is read at the moment the event is
    // handled.
    const platform::Vector2 pointer = platform::Input::mousePosition();
    PerformRaycastFromPosition(pointer.x, pointer.y);
}

int InputHandler::TutorialStep() const {
    return tutorialManager != nullptr ? tutorialManager->TutorialStep() : -1;
}

void InputHandler::PerformRaycastFromPosition(float x, float y) {
    const platform::Camera* camera = platform::Camera::main();
    if (camera == nullptr) {
        return;
    }
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(camera->ScreenPointToRay(platform::Vector3(x, y, 0.0f)), hit)) {
        return;
    }
    platform::GameObject* object = hit.gameObject();
    if (object == nullptr) {
        return;
    }
    const bool isContainer =
        TAG_SliceContainer != nullptr && platform::TagRegistry::HasTag(*object, *TAG_SliceContainer);
    const std::string state = SUB_FSM != nullptr ? SUB_FSM->Value() : std::string();

    if (state == states::kWaitTouchHammer) {
        ContainerSlices* container = isContainer ? object->GetComponent<ContainerSlices>() : nullptr;
        if (container != nullptr && !container->IsEmpty()) {
            platform::RaiseIfSet(OnFX, "touch");
            platform::RaiseIfSet(OnVibration, "touch");
            if (hammerManager != nullptr) {
                hammerManager->ClickedAContainer(*container);
            }
        }
        return;
    }
    if (isContainer) {
        ReportFirstTap();
        // A touch while the game is busy (a piece flying, a burst, a check) would act on a board
        // that is about to change: only a waiting game takes it.
        if (state != states::kWaitTouch) {
            return;
        }
        if (ContainerSlices* container = object->GetComponent<ContainerSlices>()) {
            TouchContainer(*container);
        }
        return;
    }
    if (TAG_TriggerPiece != nullptr && platform::TagRegistry::HasTag(*object, *TAG_TriggerPiece)) {
        ReportFirstTap();
        if (state != states::kWaitTouch) {
            return;
        }
        TouchPiece(*object);
    }
}

void InputHandler::TouchContainer(ContainerSlices& container) {
    if (SO_PieceManager::IndexPiecePlaced == -1) {
        if (tutorialManager != nullptr) {
            tutorialManager->Alert();
        }
        return;
    }
    platform::RaiseIfSet(OnFX, "touch");
    platform::RaiseIfSet(OnVibration, "touch");
    if (TutorialStep() == 3 && tutorialManager != nullptr) {
        tutorialManager->CheckIfATutorialToShow();
    }
    SO_BoardManager::touchedContainer = platform::Ref<ContainerSlices>(container);
    CV_Logs::Log("Touced containerSlices", kPrefix, Color::WHITE);
    const bool fits = container.CanRecivePiece();
    if (SelectVFX* marker = select.get()) {
        marker->Show(container.transform().position(), fits);
    }
    CV_Logs::Log(fits ? "This containerSlices Can Recive Current Piece??? TRUE!!!"
                      : "This containerSlices Can Recive Current Piece??? FALSE!!!",
                 kPrefix, Color::YELLOW);
    if (fits) {
        CanRecive.Invoke();
    } else {
        CannotRecive.Invoke();
    }
}

void InputHandler::TouchPiece(platform::GameObject& area) {
    if (TutorialStep() == 1) {
        return;
    }
    const int slot = area.transform().GetSiblingIndex();
    if (pieceManager == nullptr || pieceManager->IsPieceAlreadyPlaced(slot)) {
        return;
    }
    platform::RaiseIfSet(OnFX, "select");
    platform::RaiseIfSet(OnVibration, "touch");
    CV_Logs::Log("PIECE CLICKED WITH INDEX = " + std::to_string(slot), kPrefix, Color::YELLOW);
    pieceManager->ClickedAPiece(slot, true);
    const int step = TutorialStep();
    if ((step == 0 || step == 2 || step == 3) && tutorialManager != nullptr) {
        tutorialManager->CheckIfATutorialToShow();
    }
}

void InputHandler::ReportFirstTap() {
    if (gameStarted == nullptr || gameStarted->Value()) {
        return;
    }
    gameStarted->SetValue(true);
    // The report must not cost the player the tap that set it off.
    cv::CV_Analytics::ReportSafely(
        [&] {
            cv::CV_Analytics::Progression(cv::CV_Analytics::GAProgressionStatus::Start,
                                          CurrentLevel != nullptr ? CurrentLevel->Value() : 0, -1);
        },
        "level start report failed: ", kPrefix);
}

}  // namespace game
