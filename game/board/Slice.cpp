#include "game/board/Slice.h"

#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"

namespace game {
namespace {

using platform::Ease;
using platform::Tween;
using platform::Vector3;

// Height of the world position only, so that a drop or a rise does not fight a move of x and z.
// Targeted at the transform, so "kill the tweens on the transform" stops it as well.
Tween TweenWorldY(platform::Transform& t, float endY, float duration) {
    return Tween::To([&t] { return t.position().y; },
                     [&t](float y) {
                         // The position is read afresh at each step, so x and z written meanwhile
                         // by another tween are kept.
                         Vector3 p = t.position();
                         p.y = y;
                         t.SetPosition(p);
                     },
                     endY, duration)
        .SetTarget(&t)
        .SetOwner(&t.gameObject());
}

// Height relative to the parent, for the refusal hop, whose remembered rest height is local as
// well. The two spaces must not be mixed: they differ whenever the parent is not at height zero.
Tween TweenLocalY(platform::Transform& t, float endY, float duration) {
    return Tween::To([&t] { return t.localPosition().y; },
                     [&t](float y) {
                         Vector3 p = t.localPosition();
                         p.y = y;
                         t.SetLocalPosition(p);
                     },
                     endY, duration)
        .SetTarget(&t)
        .SetOwner(&t.gameObject());
}

void SetWorldY(platform::Transform& t, float y) {
    Vector3 p = t.position();
    p.y = y;
    t.SetPosition(p);
}

}  // namespace

// A new animation handle must be added to these lists, or its animation could run on into the
// wedge's next use.
void Slice::KillEverything() {
    for (platform::Tween* t : {&tweenJump, &tweenShow, &tweenAlert, &tweenSelect, &tweenUnSelect, &tweenPulse,
                               &tweenHide_zoom, &tweenHide_rotate, &tweenAppear_zoom, &tweenAppear_rotate,
                               &tweenUndoAnimate_move, &tweenUndoAnimate_scale}) {
        t->Kill();
    }
    for (platform::Sequence* s :
         {&sequence, &sequence_hideTrash, &sequence_appearTrash, &sequence_undoAnimate}) {
        s->Kill();
    }
    // This is a delayed call and not a tween on the transform, so the sweep by target below does
    // not stand in for it.
    tweenHide.Kill();
    platform::KillTweensOf(&transform());
}

void Slice::ResetRotations() {
    transform().SetLocalEulerAngles(Vector3{});
    if (platform::GameObject* model = modelGO.get()) {
        model->transform().SetLocalEulerAngles(Vector3{});
    }
}

// Only the model is switched, never the wedge object, because the pool reads an inactive object as
// free to hand out.
void Slice::SetModelVisible(bool visible) {
    if (platform::GameObject* model = modelGO.get()) {
        model->SetActive(visible);
    }
}

void Slice::SetMesh(const MeshRef& mesh, int sliceId) {
    if (platform::MeshFilter* filter = meshFilter.get()) {
        filter->SetSharedMesh(mesh);
    }
    id = sliceId;
}

void Slice::OnEnable() {
    // A slice comes out of the pool as a clean wedge at its taker's rest position; no animation
    // of its previous use may go on.
    KillEverything();
    // startPosition must already be set when the object is activated, since it is read here and
    // not again by ShowPiece.
    transform().SetPosition(startPosition);
    transform().SetLocalScale(Vector3::one() * scaledDimension);
    ResetRotations();
    SetModelVisible(false);
}

// A switch-off still pending from a burst must die here, or it could deactivate the wedge after
// the pool has given it to someone else.
void Slice::OnDisable() {
    KillEverything();
    ResetRotations();
    SetModelVisible(false);
}

void Slice::ShowPiece(const MeshRef& mesh, int sliceId, float fallDuration, float delay, bool noAnimation) {
    SetMesh(mesh, sliceId);
    SetModelVisible(true);
    tweenShow.Kill();
    // Without animation the wedge simply stays where OnEnable placed it, at slot size.
    if (noAnimation) {
        return;
    }
    // The landing height has to be read before the wedge is lifted. At rest height 0.1 with
    // fallFromY 3, it is lifted to 3 and falls back to 0.1; read afterwards, the fall would go
    // from 3 to 3.
    const float restY = transform().position().y;
    SetWorldY(transform(), fallFromY);
    tweenShow = TweenWorldY(transform(), restY, fallDuration).SetEase(Ease::OutBounce).SetDelay(delay);
}

// Cuts short a drop or an earlier select and starts again from the rest position at container
// size, so repeated selects do not add up height or scale.
void Slice::SelectPiece() {
    platform::KillTweensOf(&transform());
    tweenSelect.Kill();
    tweenPulse.Kill();
    transform().SetPosition(startPosition);
    transform().SetLocalScale(Vector3::one());
    platform::Transform& t = transform();
    // The pulse begins once the rise is complete. It swings the scale between 1 and 1.15 without
    // end, so it lasts until UnselectPiece, Move or another kill stops it.
    tweenSelect = TweenWorldY(t, ySelect, 0.3f).SetEase(Ease::OutBounce).OnComplete([this, &t] {
        tweenPulse.Kill();
        t.SetLocalScale(Vector3::one());
        tweenPulse =
            platform::ScaleTo(t, 1.15f, 0.3f).SetEase(Ease::Linear).SetLoops(-1, platform::LoopType::Yoyo);
    });
}

// The wedge is first put at the full selected height, even if its rise was cut short, so the way
// down is the same each time: with the defaults, from 0.5 to 0.22 at scale 0.7. The end height is
// fixed and does not come from startPosition.y.
void Slice::UnselectPiece(bool animation) {
    tweenUnSelect.Kill();
    tweenPulse.Kill();
    platform::KillTweensOf(&transform());
    transform().SetPosition(Vector3{startPosition.x, ySelect, startPosition.z});
    transform().SetLocalScale(Vector3::one() * scaledDimension);
    if (animation) {
        tweenUnSelect = TweenWorldY(transform(), 0.22f, 0.3f).SetEase(Ease::OutQuad);
    } else {
        SetWorldY(transform(), 0.22f);
    }
}

// Takes x and z from the destination and lands at height 0.1 whatever its y is. startPosition is
// left alone, so it still names the place the wedge came from.
void Slice::Move(Vector3 destination, float duration) {
    tweenJump.Kill();
    tweenPulse.Kill();
    platform::KillTweensOf(&transform());
    transform().SetLocalScale(Vector3::one());
    tweenJump = platform::Jump(transform(), Vector3{destination.x, 0.1f, destination.z}, 1.0f, 1, duration)
                    .SetEase(moveEase)
                    .SetUpdate(platform::TimeKind::Real);
}

// Uses only the y of the destination: the peak is destination.y plus alertJumpY in local space,
// for example 0 + 0.3 = 0.3. The wedge does not travel sideways.
void Slice::AlertAnim(Vector3 destination, float duration) {
    // A hop cut short by the next one leaves the slice in the air; the new hop starts from where
    // the slice rests, so that it also comes down there.
    platform::Transform& t = transform();
    // This test must come before the kill below, which ends the hop it asks about. With a rest
    // height of 0.1 and a hop interrupted at 0.25, the wedge is put back to 0.1; otherwise 0.25
    // would become its new rest.
    if (tweenAlert.IsActive()) {
        Vector3 p = t.localPosition();
        p.y = alertRestY_;
        t.SetLocalPosition(p);
    } else {
        alertRestY_ = t.localPosition().y;
    }
    tweenAlert.Kill();
    // Up, then down again: two legs of a back-and-forth loop.
    tweenAlert = TweenLocalY(t, destination.y + alertJumpY, duration)
                     .SetEase(alertEase)
                     .SetUpdate(platform::TimeKind::Real)
                     .SetLoops(2, platform::LoopType::Yoyo);
}

void Slice::RiseAndRotateAnimation(float riseDuration, float rotateDuration) {
    // Both kills are needed: a switch-off left from an earlier burst would otherwise deactivate
    // the wedge in the middle of this one.
    sequence.Kill();
    tweenHide.Kill();
    platform::Transform& t = transform();
    // Fixed once at the call, from the present height: a wedge at 0.1 with riseAmount 0.5 rises to
    // 0.6. The turn is appended, so it waits for the rise to end.
    const float risenY = t.position().y + riseAmount;
    sequence = platform::Sequence::Create()
                   .Append(TweenWorldY(t, risenY, riseDuration).SetEase(Ease::OutQuad))
                   .Append(platform::RotateTo(t, targetRotation, rotateDuration, platform::RotateMode::Fast)
                               .SetEase(Ease::OutQuad))
                   .SetOwner(&gameObject())
                   .OnComplete([this] {
                       if (platform::ParticleSystem* ps = explosion.get()) {
                           ps->Play(true);
                       }
                       SetModelVisible(false);
                       // The wedge stays in the pool's use a little longer, so its burst effect
                       // plays out on an active object.
                       tweenHide = platform::Delay(
                           3.0f, [this] { gameObject().SetActive(false); }, platform::TimeKind::Real, this);
                   });
}

// Spins the wedge while it shrinks to nothing, then deactivates it. The zero scale and the turned
// pose left behind do no harm, since OnDisable resets the rotation and OnEnable the scale.
void Slice::Hide_Trash(float duration, Ease easeRotation, float delay) {
    sequence_hideTrash.Kill();
    tweenHide_zoom.Kill();
    tweenHide_rotate.Kill();
    platform::Transform& t = transform();
    const Vector3 euler = t.localEulerAngles();
    // FastBeyond360 keeps the full turn from 0 to -360; a shortest-path rotation would see the
    // same angle and not move.
    tweenHide_rotate = platform::LocalRotateTo(t, Vector3{euler.x, -360.0f, euler.z}, duration,
                                               platform::RotateMode::FastBeyond360)
                           .SetEase(easeRotation);
    tweenHide_zoom = platform::ScaleTo(t, 0.0f, duration).SetEase(Ease::InOutSine);
    // Joining both tweens in one sequence makes them share the delay and a single completion.
    sequence_hideTrash = platform::Sequence::Create()
                             .Append(tweenHide_rotate)
                             .Join(tweenHide_zoom)
                             .SetDelay(delay)
                             .SetOwner(&gameObject())
                             .OnComplete([this] { gameObject().SetActive(false); });
}

void Slice::Show_Trash(const MeshRef& mesh, float duration, Ease easeRotation, int sliceId, float delay,
                       platform::ParticleSystem* ps) {
    sequence_appearTrash.Kill();
    tweenAppear_zoom.Kill();
    tweenAppear_rotate.Kill();
    SetMesh(mesh, sliceId);
    SetModelVisible(true);
    platform::Transform& t = transform();
    t.SetLocalScale(Vector3::zero());
    const Vector3 euler = t.localEulerAngles();
    tweenAppear_rotate = platform::LocalRotateTo(t, Vector3{euler.x, 360.0f, euler.z}, duration,
                                                 platform::RotateMode::FastBeyond360)
                             .SetEase(easeRotation);
    tweenAppear_zoom = platform::ScaleTo(t, scaledDimension, duration).SetEase(Ease::OutBounce);
    platform::Ref<platform::ParticleSystem> effect(ps);
    sequence_appearTrash = platform::Sequence::Create()
                               .Append(tweenAppear_rotate)
                               .Join(tweenAppear_zoom)
                               .SetDelay(delay)
                               .SetOwner(&gameObject())
                               .OnStart([this, effect] {
                                   platform::RaiseIfSet(OnFX, "switch");
                                   platform::RaiseIfSet(OnVibration, "pie");
                                   if (platform::ParticleSystem* p = effect.get()) {
                                       p->Stop(true);
                                       const Vector3 at = transform().position();
                                       p->transform().SetPosition(Vector3{at.x, 0.1f, at.z});
                                       p->Play(true);
                                   }
                               });
}

// For a wedge put straight back into a container: scale 1 replaces the slot size set by OnEnable,
// and the position stays as activation left it.
void Slice::ShowUndoPiece(const MeshRef& mesh, int sliceId) {
    transform().SetLocalScale(Vector3::one());
    SetMesh(mesh, sliceId);
    SetModelVisible(true);
}

void Slice::ShowAnimatedUndoPiece(const MeshRef& mesh, int sliceId, float duration, Vector3 destination,
                                  platform::ParticleSystem* ps) {
    transform().SetLocalScale(Vector3::one());
    SetMesh(mesh, sliceId);
    SetModelVisible(true);
    sequence_undoAnimate.Kill();
    tweenUndoAnimate_move.Kill();
    tweenUndoAnimate_scale.Kill();
    platform::Transform& t = transform();
    tweenUndoAnimate_move = platform::Jump(t, destination, 1.0f, 1, duration).SetEase(moveEase);
    tweenUndoAnimate_scale = platform::ScaleTo(t, scaledDimension, duration).SetEase(moveEase);
    platform::Ref<platform::ParticleSystem> effect(ps);
    sequence_undoAnimate = platform::Sequence::Create()
                               .Append(tweenUndoAnimate_move)
                               .Join(tweenUndoAnimate_scale)
                               .SetUpdate(platform::TimeKind::Real)
                               .SetOwner(&gameObject())
                               .OnStart([&t] { t.SetLocalScale(Vector3::one()); })
                               .OnComplete([this, destination, effect] {
                                   startPosition = destination;
                                   platform::RaiseIfSet(OnFX, "arrive");
                                   platform::RaiseIfSet(OnVibration, "touch");
                                   if (platform::ParticleSystem* p = effect.get()) {
                                       p->Stop(true);
                                       p->Play(true);
                                   }
                               });
}

}  // namespace game
