#include "game/perks/SO_HammerManager.h"

#include "game/board/ContainerSlices.h"
#include "game/board/SO_BoardManager.h"
#include "game/meta/MachineNames.h"
#include "game/perks/SO_TutorialManager.h"
#include "game/ui/TagItemOnAwake.h"
#include "platform/assets/Tag.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/VirtualCamera.h"
#include "platform/timing/Ease.h"

namespace game {

using Color = cv::CV_Logs::LOG_COLOR;
using platform::Vector3;

// The callbacks behind these handles capture this, so none may fire once the object is gone.
SO_HammerManager::~SO_HammerManager() {
    tweenTrasition.Kill();
    tweenTransitionBack.Kill();
    tweenRemoveSlices.Kill();
    tweenHammerAnim.Kill();
    tweenHammeBack.Kill();
}

// False while the hammer's introduction is pending. StartHammerTutorial clears that flag before it
// types its message, so the perk is allowed during its own lesson.
bool SO_HammerManager::TutorialsAllow() const {
    return !tutorialManager || !tutorialManager->showHammerTutorial;
}

bool SO_HammerManager::ActionPossible() const {
    return boardManager && !boardManager->IsBoardEmpty();
}

Vector3 SO_HammerManager::DefaultPos() const {
    return hammerDefaultPos ? hammerDefaultPos->Value() : Vector3{};
}

// Each reference is reset or overwritten, so nothing found by an earlier load survives. Absent
// objects are tolerated here, because the methods that use them check first.
bool SO_HammerManager::LoadLookups() {
    tapCake = nullptr;
    if (platform::GameObject* ui = TAG_GameUI ? platform::TagRegistry::FindFirst(*TAG_GameUI) : nullptr) {
        for (TagItemOnAwake* item : ui->GetComponents<TagItemOnAwake>()) {
            // Tags match by value, not by address; if several items match, the last one wins.
            if (item->objectTag && TAG_tapCake && item->objectTag->Value() == TAG_tapCake->Value() &&
                item->targetGO) {
                tapCake = item->targetGO;
            }
        }
    }
    vc = nullptr;
    if (platform::GameObject* camera = TAG_camera ? platform::TagRegistry::FindFirst(*TAG_camera) : nullptr) {
        if (auto* v = camera->GetComponent<platform::VirtualCamera>()) {
            vc = platform::Ref<platform::VirtualCamera>(*v);
        }
    }
    platform::GameObject* group = TAG_perk ? platform::TagRegistry::FindFirst(*TAG_perk) : nullptr;
    perks = group ? group->ref() : platform::Ref<platform::GameObject>();
    platform::GameObject* h = TAG_hammer ? platform::TagRegistry::FindFirst(*TAG_hammer) : nullptr;
    hammer = h ? h->ref() : platform::Ref<platform::GameObject>();
    if (h) {
        h->transform().SetPosition(DefaultPos());
    }
    return true;
}

void SO_HammerManager::SetCameraPriority(int priority) const {
    if (platform::VirtualCamera* camera = vc.get()) {
        camera->SetPriority(priority);
    }
}

void SO_HammerManager::ShowHint(bool show) const {
    if (platform::GameObject* hint = tapCake.get()) {
        hint->SetActive(show);
    }
}

void SO_HammerManager::Perform() {
    Feedback();
    containerToDestroy = nullptr;
    Command(commands::kHammer);
    DeselectPiece();
    Log("Can Use!", Color::YELLOW);
    SetInput(false);
    tweenTrasition.Kill();
    SetCameraPriority(2);
    ShowPerks(false);
    tweenTrasition = scene_.Delay(durationCameraTransition, [this] {
        Command(commands::kWait);
        ShowHint(true);
        if (boardManager) {
            boardManager->HighlightForHammer();
        }
        SetInput(true);
    });
}

void SO_HammerManager::ClickedAContainer(ContainerSlices& container) {
    SetInput(false);
    containerToDestroy = platform::Ref<ContainerSlices>(container);
    SetCameraPriority(0);
    ShowHint(false);
    Command(commands::kAnimate);
    if (boardManager) {
        boardManager->RemoveHighLights();
    }
    tweenTransitionBack.Kill();
    tweenTransitionBack = scene_.Delay(durationCameraTransition, [this] { StartSwing(); });
}

// Expects defaultPos.x to be positive; a negative one would start the hammer on the container's
// own side. With defaultPos (3, 2, 0), a target at (2, 0, 1) gives yaw 60, start (3 mirrored to
// -3, 2, 0) and end (1, 2, 0.5). A target at (-2, 0, 1) gives yaw -60, start (3, 2, 0) and end
// (-1, 2, 0.5). An x of exactly 0 is treated like a negative one.
SO_HammerManager::Swing SO_HammerManager::SwingAt(Vector3 target, Vector3 defaultPos) {
    Swing swing{defaultPos, Vector3{}, -60.0f};
    float side = 1.0f;
    if (target.x > 0.0f) {
        swing.yaw = 60.0f;
        swing.start.x = -defaultPos.x;
        side = -1.0f;
    }
    swing.end = Vector3{target.x + side, defaultPos.y, target.z - 0.5f};
    return swing;
}

void SO_HammerManager::StartSwing() {
    platform::GameObject* h = hammer.get();
    ContainerSlices* target = containerToDestroy.get();
    if (!h || !target) {
        Log("the hammer or its container is gone: no strike", Color::RED);
        return;
    }
    tweenHammerAnim.Kill();
    // Break's return tween has this same transform as its target; left running, it would fight the
    // new swing over the position.
    platform::KillTweensOf(&h->transform());
    const Swing swing = SwingAt(target->transform().position(), DefaultPos());
    h->transform().SetLocalEulerAngles(Vector3{0.0f, swing.yaw, 0.0f});
    h->transform().SetPosition(swing.start);
    swingStart_ = swing.start;
    // The tween's lambdas hold this checked reference instead of h, so a hammer destroyed in
    // mid-swing is not written to.
    platform::Ref<platform::GameObject> ref = hammer;
    tweenHammerAnim = platform::Tween::To([ref] { return ref ? ref->transform().position() : Vector3{}; },
                                          [ref](Vector3 p) {
                                              if (ref) {
                                                  ref->transform().SetPosition(p);
                                              }
                                          },
                                          swing.end, 1.0f)
                          .SetEase(platform::Ease::OutQuad)
                          .SetTarget(&h->transform())
                          .SetOwner(scene_.owner().get())
                          .OnComplete([this] { Blow(); });
}

void SO_HammerManager::Blow() {
    if (OnVibration) {
        OnVibration->Raise("pie");
    }
    if (OnFXSound) {
        OnFXSound->Raise("hammer");
    }
    if (platform::GameObject* h = hammer.get()) {
        if (auto* animator = h->GetComponent<platform::Animator>()) {
            animator->SetTrigger("Hammer Slam");
        }
    }
    tweenRemoveSlices.Kill();
    // The slices go 0.3 seconds after the slam is triggered, so the animation has begun by then.
    tweenRemoveSlices = scene_.Delay(0.3f, [this] { Break(); });
}

void SO_HammerManager::Break() {
    ContainerSlices* target = containerToDestroy.get();
    platform::GameObject* h = hammer.get();
    if (!target || !h) {
        Log("the hammer or its container is gone: no break", Color::RED);
        return;
    }
    if (platform::ParticleSystem* effect = target->ps_HammerBreack.get()) {
        effect->Play();
    }
    target->RemoveBecauseHammer();
    containerToDestroy = nullptr;
    tweenHammeBack.Kill();
    platform::Ref<platform::GameObject> ref = hammer;
    tweenHammeBack = platform::Tween::To([ref] { return ref ? ref->transform().position() : Vector3{}; },
                                         [ref](Vector3 p) {
                                             if (ref) {
                                                 ref->transform().SetPosition(p);
                                             }
                                         },
                                         swingStart_, 1.0f)
                         .SetEase(platform::Ease::OutQuad)
                         .SetTarget(&h->transform())
                         .SetOwner(scene_.owner().get())
                         .OnComplete([this] {
                             Command(commands::kBack);
                             ShowPerks(true);
                         });
}

}  // namespace game
