/*
 * Checks effects that run on frame time (material tweens, particle bursts, skeletal animations and
 * animator triggers) and how renderers share materials. The timed tests start an effect, step a
 * counted number of 0.05 s frames and read the state reached, so the frame counts and the
 * durations must be changed together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialTween.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkeletalAnimation.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

constexpr double kStep = 0.05;

using EffectsTest = test::EngineFixture;

TEST_F(EffectsTest, MaterialTweensRunByPropertyNameAndDieWithTheirMaterial) {
    auto ring = Material::Create("Ring");
    ring->SetFloat("Slider_Fill_Ref", 1.0f);
    ring->SetColor("_Color", Color::black());
    TweenMaterialFloat(ring, "Slider_Fill_Ref", 0.0f, 0.3f).SetEase(Ease::Linear);
    TweenMaterialColor(ring, "_Color", Color::white(), 0.3f).SetEase(Ease::Linear);
    // Three frames are 0.15 s, half of the 0.3 s, so the fill falls from 1 to 0.5 while red rises
    // from 0 to 0.5.
    StepFrames(3, kStep);
    EXPECT_NEAR(ring->GetFloat("Slider_Fill_Ref"), 0.5f, 1e-4f);
    EXPECT_NEAR(ring->color().r, 0.5f, 1e-4f);

    // Killing by the material stops every property's tween and keeps the values reached.
    EXPECT_EQ(KillTweensOf(ring.get()), 2);
    // Six more frames are enough to bring a tween that was still alive to its end at 0.
    StepFrames(6, kStep);
    EXPECT_NEAR(ring->GetFloat("Slider_Fill_Ref"), 0.5f, 1e-4f);

    auto bar = Material::Create("Bar");
    bar->SetFloat("Slider_Fill_Ref", 1.0f);
    bool completed = false;
    TweenMaterialFloat(bar, "Slider_Fill_Ref", 0.0f, 0.3f).OnComplete([&] { completed = true; });
    bar.reset();  // the tween must not keep the asset alive nor touch freed memory
    // Eight frames are 0.4 s, past the tween's 0.3 s. It runs out its time and reports completion
    // although its material is gone.
    StepFrames(8, kStep);
    EXPECT_TRUE(completed);
}

TEST_F(EffectsTest, SharedMaterialsAreSharedAndInstancesAreNot) {
    auto shared = Material::Create("Slice");
    GameObject& a = GameObject::Create("A");
    auto& ra = a.AddComponent<MeshRenderer>(std::vector<std::shared_ptr<Material>>{shared});
    GameObject& b = GameObject::Create("B");
    auto& rb = b.AddComponent<MeshRenderer>(std::vector<std::shared_ptr<Material>>{shared});

    // Written through one renderer and read through the other: both hold the same object.
    ra.sharedMaterial()->SetInt("Direction_Fill_Ref", 1);
    EXPECT_EQ(rb.sharedMaterial()->GetInt("Direction_Fill_Ref"), 1);

    // Asking for material() gives this renderer a copy of its own, with the values set so far.
    // Later writes to the copy reach neither the shared material nor the other renderer.
    auto own = ra.material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(ra.material(), own);  // made once
    EXPECT_EQ(own->GetInt("Direction_Fill_Ref"), 1);
    own->SetFloat("Slider_Fill_Ref", 0.25f);
    EXPECT_FALSE(shared->HasProperty("Slider_Fill_Ref"));
    EXPECT_EQ(rb.sharedMaterial(), shared);
}

TEST_F(EffectsTest, ParticlesPlayAndStopWithTheirActiveChildren) {
    GameObject& root = GameObject::Create("Complete");
    auto& ps = root.AddComponent<ParticleSystem>();
    ps.SetDuration(0.5f);
    GameObject& spark = GameObject::Create("Spark", &root.transform());
    auto& child = spark.AddComponent<ParticleSystem>();
    child.SetDuration(1.0f);
    GameObject& off = GameObject::Create("Off", &root.transform());
    auto& hidden = off.AddComponent<ParticleSystem>();
    // Switched off before the parent plays, so the call that starts the other child passes this
    // one by.
    off.SetActive(false);

    ps.Play(true);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_TRUE(child.isPlaying());
    EXPECT_FALSE(hidden.isPlaying());

    StepFrames(6, kStep);  // 0.3 s
    ps.Play(true);         // already playing: goes on
    EXPECT_NEAR(ps.time(), 0.3f, 1e-4f);
    StepFrames(4, kStep);  // 0.5 s: the root's burst is over, the child's is not
    // 0.3 s and 0.2 s add up to the root's 0.5 s. Had the second Play started it over, it would be
    // only 0.2 s in and still playing.
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(child.isPlaying());

    // Stop reaches the child even though the root itself has already finished.
    ps.Stop(true);
    EXPECT_FALSE(child.isPlaying());
    // Without children this time. The root had ended, so unlike the repeated Play above this one
    // starts again from 0.
    ps.Play(false);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FALSE(child.isPlaying());
    EXPECT_NEAR(ps.time(), 0.0f, 1e-6f);

    root.SetActive(false);
    // Stopped first, so that a root still playing from before cannot be taken for one started by
    // the next call.
    ps.Stop(false);
    ps.Play(true);  // nothing plays on an inactive object
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(EffectsTest, SkeletalAnimationReportsEachEnd) {
    GameObject& avatar = GameObject::Create("Avatar");
    auto& skeleton = avatar.AddComponent<SkeletalAnimation>();
    skeleton.AddAnimation("happy", 0.3f);
    skeleton.AddAnimation("idle", 0.2f);
    std::vector<std::string> ends;
    skeleton.onComplete.AddListener(
        [&](int track, const std::string& name) { ends.push_back(std::to_string(track) + ":" + name); });

    // A name that was not added is refused and leaves the track empty, so GetCurrent gives null.
    EXPECT_FALSE(skeleton.SetAnimation(0, "dance", false));
    EXPECT_EQ(skeleton.GetCurrent(0), nullptr);

    ASSERT_TRUE(skeleton.SetAnimation(0, "happy", false));
    // Five frames are 0.25 s, one frame short of the 0.3 s end.
    StepFrames(5, kStep);
    EXPECT_TRUE(ends.empty());
    StepFrames(1, kStep);
    EXPECT_EQ(ends, std::vector<std::string>{"0:happy"});
    EXPECT_TRUE(skeleton.GetCurrent(0)->complete);
    StepFrames(10, kStep);
    EXPECT_EQ(ends.size(), 1u);  // held at its end, reported once

    // A replaced play is not reported; a looping one is, at every loop.
    ASSERT_TRUE(skeleton.SetAnimation(0, "happy", false));
    // "happy" is 0.1 s in when "idle" takes over its track, so its end is never reached.
    StepFrames(2, kStep);
    ASSERT_TRUE(skeleton.SetAnimation(0, "idle", true));
    ends.clear();
    StepFrames(12, kStep);  // 0.6 s: three loops
    EXPECT_EQ(ends, (std::vector<std::string>{"0:idle", "0:idle", "0:idle"}));
    EXPECT_EQ(skeleton.GetCurrent(0)->animation, "idle");
}

TEST_F(EffectsTest, SkeletalAnimationListenerMayStartTheNextPlay) {
    GameObject& hand = GameObject::Create("Hand");
    auto& skeleton = hand.AddComponent<SkeletalAnimation>();
    skeleton.AddAnimation("tap", 0.1f);
    skeleton.AddAnimation("idle", 1.0f);
    // This listener replaces the play on the track whose end is just being reported. The reporting
    // code must not go on to mark the track's current play complete, since that is by now the new
    // one; the checks at the end look for this.
    skeleton.onComplete.AddListener([&](int, const std::string& name) {
        if (name == "tap") {
            skeleton.SetAnimation(0, "idle", true);
        }
    });
    // Called after the listener above. Its exception must end up in the log as an error, and
    // neither escape from the frame step nor undo the play already started.
    skeleton.onComplete.AddListener(
        [](int, const std::string&) { throw std::runtime_error("listener fault"); });
    skeleton.SetAnimation(0, "tap", false);
    StepFrames(3, kStep);
    EXPECT_EQ(skeleton.GetCurrent(0)->animation, "idle");
    EXPECT_FALSE(skeleton.GetCurrent(0)->complete);
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "listener fault"));
}

TEST_F(EffectsTest, AnimatorTriggerPlaysItsMotionThenReturns) {
    GameObject& hammer = GameObject::Create("Hammer");
    auto& animator = hammer.AddComponent<Animator>();
    // A motion ties a trigger to a state name and a length in seconds; the trigger and the state
    // may differ in name.
    animator.AddMotion("Hammer Slam", "Slam", 0.3f);
    animator.SetTrigger("Wave");  // no motion: only recorded
    EXPECT_EQ(animator.stateName(), "Idle");
    animator.SetTrigger("Hammer Slam");
    EXPECT_EQ(animator.stateName(), "Slam");
    // Seven frames are 0.35 s, just past the 0.3 s motion, so the state has fallen back to Idle.
    StepFrames(7, kStep);
    EXPECT_EQ(animator.stateName(), "Idle");
    // Triggers are recorded in the order they were set, with or without a motion.
    EXPECT_EQ(animator.firedTriggers(), (std::vector<std::string>{"Wave", "Hammer Slam"}));
}

}  // namespace
}  // namespace platform
