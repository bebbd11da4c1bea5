/*
 * Wires the avatar's animation handler to its tag and the game's channel before OnLoad, and calls
 * OnUnload on destruction, so the game assets must outlive this object.
 */
#include "content/meta/FrontEndAssets.h"

#include "content/game/GameAssets.h"

namespace content {

FrontEndAssets::FrontEndAssets(GameAssets& game) {
    avatarAnimationHandler.TAG_skeletonObject = &TAG_Avatar;
    avatarAnimationHandler.animationEvent = &game.SkeletalAnimation_Avatar;
    avatarAnimationHandler.animations = {"idle", "happy", "lose"};
    avatarAnimationHandler.loopedAnimations = {"idle"};
    avatarAnimationHandler.OnLoad();
}

FrontEndAssets::~FrontEndAssets() {
    avatarAnimationHandler.OnUnload();
}

}  // namespace content
