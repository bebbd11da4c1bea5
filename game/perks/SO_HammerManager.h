#pragma once

#include "game/perks/PerkManager.h"
#include "game/pieces/TouchCallees.h"
#include "platform/core/Math.h"
#include "platform/timing/DelayedCall.h"
#include "platform/timing/Tween.h"

namespace platform {
class VirtualCamera;
}

namespace game {

class ContainerSlices;

// Empties one container of the player's choice: the view moves to the hammer camera, the
// containers that can be struck light up, and the touched one is smashed by a hammer that swings
// in from the side away from it. No points are scored. Every wait and swing belongs to the game
// scene; a container or hammer that is gone by then is skipped.
class SO_HammerManager : public PerkManager, public HammerTarget {
public:
    ~SO_HammerManager() override;

    platform::Vector3Variable* hammerDefaultPos = nullptr;
    platform::Ref<ContainerSlices> containerToDestroy;
    float durationCameraTransition = 1.0f;
    const platform::TextConstant* TAG_GameUI = nullptr;
    const platform::TextConstant* TAG_tapCake = nullptr;
    const platform::TextConstant* TAG_camera = nullptr;
    const platform::TextConstant* TAG_hammer = nullptr;
    platform::Ref<platform::GameObject> tapCake;
    platform::Ref<platform::GameObject> hammer;
    platform::Ref<platform::VirtualCamera> vc;
    platform::DelayedCall tweenTrasition;
    platform::DelayedCall tweenTransitionBack;
    platform::Tween tweenHammerAnim;
    platform::DelayedCall tweenRemoveSlices;
    platform::Tween tweenHammeBack;

    void ClickedAContainer(ContainerSlices& container) override;

    // Where a swing at a container at `target` starts and ends, and the hammer's turn about the
    // vertical axis: struck from the side away from the container's half of the board.
    struct Swing {
        platform::Vector3 start;
        platform::Vector3 end;
        float yaw;
    };
    static Swing SwingAt(platform::Vector3 target, platform::Vector3 defaultPos);

protected:
    const char* Prefix() const override { return "Hammer Manager : "; }
    int OwnTutorialStep() const override { return 5; }
    bool TutorialsAllow() const override;
    bool ActionPossible() const override;
    bool LoadLookups() override;
    void Perform() override;

private:
    void StartSwing();
    void Blow();
    void Break();
    void SetCameraPriority(int priority) const;
    void ShowHint(bool show) const;
    platform::Vector3 DefaultPos() const;
    platform::Vector3 swingStart_;
};

}  // namespace game
