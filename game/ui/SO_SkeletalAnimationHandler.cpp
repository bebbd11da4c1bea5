/*
 * Plays skeletal animations on request: text events reach Animate, which checks the name against
 * the allowed list and starts it on the tagged object's skeleton.
 */
#include "game/ui/SO_SkeletalAnimationHandler.h"

#include <algorithm>

#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/render/SkeletalAnimation.h"

namespace game {
namespace {

bool Lists(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void SO_SkeletalAnimationHandler::OnLoad() {
    FindSkeleton();
    if (animationEvent != nullptr) {
        animationRequests_ = animationEvent->Register([this](const std::string& name) { Animate(name); });
    }
}

void SO_SkeletalAnimationHandler::OnUnload() {
    animationRequests_.Unregister();
}

void SO_SkeletalAnimationHandler::FindSkeleton() {
    skeleton.Reset();
    if (TAG_skeletonObject == nullptr) {
        return;
    }
    if (platform::GameObject* object = platform::TagRegistry::FindFirst(*TAG_skeletonObject)) {
        skeleton =
            platform::Ref<platform::SkeletalAnimation>(object->GetComponent<platform::SkeletalAnimation>());
    }
}

// Looks the skeleton up before the name is checked, so even an unlisted name can refresh a lost
// one.
void SO_SkeletalAnimationHandler::Animate(const std::string& name) {
    if (!skeleton) {
        FindSkeleton();
    }
    platform::SkeletalAnimation* graphic = skeleton.get();
    if (graphic == nullptr || !Lists(animations, name)) {
        return;
    }
    // Plays on track 0. A name loops only if it is also in loopedAnimations; being listed there
    // alone is not enough, as the check above needs it in animations.
    graphic->SetAnimation(0, name, Lists(loopedAnimations, name));
}

}  // namespace game
