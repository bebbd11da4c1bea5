#pragma once

#include <memory>

#include "platform/assets/EventChannel.h"
#include "platform/assets/ValueList.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"
#include "platform/timing/DelayedCall.h"
#include "platform/timing/Ease.h"
#include "platform/timing/Tween.h"

namespace platform {
class ParticleSystem;
}

namespace game {

// One pooled wedge: knows its slot id and plays every animation a wedge goes through, in a piece
// slot (drop, select, unselect, trash spin) and in a container (jump in, refusal hop, burst,
// undo). Each operation first kills the animation of its own kind, so a new call replaces a
// running one instead of stacking on it.
//
// Scale 1 is the size inside a container; scaledDimension (0.7) the size in a piece slot.
class Slice : public platform::Component {
public:
    using MeshRef = std::shared_ptr<const platform::Mesh>;

    platform::TextEventChannel* OnFX = nullptr;
    platform::TextEventChannel* OnVibration = nullptr;
    int id = 0;
    // Rest position (world); the taker sets it before switching the slice on.
    platform::Vector3 startPosition;
    platform::Ref<platform::MeshFilter> meshFilter;
    platform::Ref<platform::GameObject> modelGO;
    float ySelect = 0.5f;
    float scaledDimension = 0.7f;
    float fallFromY = 3.0f;
    float alertJumpY = 0.3f;
    float riseAmount = 0.5f;
    platform::Vector3 targetRotation{300.0f, 40.0f, 0.0f};
    platform::Ease moveEase = platform::Ease::OutQuad;
    platform::Ease alertEase = platform::Ease::OutQuad;
    platform::Ref<platform::ParticleSystem> explosion;

    // The running animations, one handle per kind.
    platform::Tween tweenJump, tweenShow, tweenAlert, tweenSelect, tweenUnSelect, tweenPulse, tweenHide_zoom,
        tweenHide_rotate, tweenAppear_zoom, tweenAppear_rotate, tweenUndoAnimate_move, tweenUndoAnimate_scale;
    platform::Sequence sequence, sequence_hideTrash, sequence_appearTrash, sequence_undoAnimate;
    // The switch-off three seconds after a burst.
    platform::DelayedCall tweenHide;

    void OnEnable() override;
    void OnDisable() override;

    void ShowPiece(const MeshRef& mesh, int sliceId, float fallDuration, float delay, bool noAnimation);
    void SelectPiece();
    void UnselectPiece(bool animation);
    void Move(platform::Vector3 destination, float duration);
    void AlertAnim(platform::Vector3 destination, float duration);
    void RiseAndRotateAnimation(float riseDuration, float rotateDuration);
    void Hide_Trash(float duration, platform::Ease easeRotation, float delay);
    void Show_Trash(const MeshRef& mesh, float duration, platform::Ease easeRotation, int sliceId,
                    float delay, platform::ParticleSystem* ps);
    void ShowUndoPiece(const MeshRef& mesh, int sliceId);
    void ShowAnimatedUndoPiece(const MeshRef& mesh, int sliceId, float duration,
                               platform::Vector3 destination, platform::ParticleSystem* ps);

private:
    void KillEverything();
    void ResetRotations();
    void SetModelVisible(bool visible);
    void SetMesh(const MeshRef& mesh, int sliceId);

    // The height the running refusal hop started from and comes back to.
    float alertRestY_ = 0.0f;
};

// A list of slices in a shared asset (a piece's slices, the pool's slices).
using SliceValueList = platform::ValueList<platform::Ref<Slice>>;

}  // namespace game
