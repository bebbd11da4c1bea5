#pragma once

#include <memory>

#include "platform/render/SkeletonRig.h"

namespace content {

// The drawn parts of the game's three skeletons and how their animations move them.

// The avatar: a round creature of body, eyes (with lids for a droop) and three mouths. "idle"
// (3 s, looped) bobs twice and blinks once; "happy" (1 s) crouches, jumps with a wide smile and
// lands; "lose" (1.5 s) sags, tilts and half shuts its eyes under a frown, and holds that.
std::shared_ptr<const platform::SkeletonRig> MascotRig();
inline constexpr float kMascotIdleSeconds = 3.0f;
inline constexpr float kMascotHappySeconds = 1.0f;
inline constexpr float kMascotLoseSeconds = 1.5f;

// The tutorial's hand, its fingertip on the middle of its box: "tap" (0.6 s, looped) presses
// down, with a ring spreading from the fingertip.
std::shared_ptr<const platform::SkeletonRig> TutorialHandRig();
inline constexpr float kHandTapSeconds = 0.6f;

// The level-end banner: "completed_05" (1 s) pops the ribbon in and bursts five stars out of it
// to their places above it.
std::shared_ptr<const platform::SkeletonRig> LevelBannerRig();
inline constexpr float kBannerSeconds = 1.0f;

}  // namespace content
