#pragma once

#include <string>
#include <vector>

#include "platform/assets/EventChannel.h"
#include "platform/assets/TextConstant.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Object.h"

namespace platform {
class SkeletalAnimation;
}

namespace game {

// Plays the animations named on its channel on the skeleton of the object carrying its tag. The
// skeleton is looked up again whenever the one it had is gone, so the avatar of each new load of
// a scene is found at its first request. Names it does not list, and requests while no skeleton
// can be found, are ignored.
class SO_SkeletalAnimationHandler {
public:
    SO_SkeletalAnimationHandler() = default;
    ~SO_SkeletalAnimationHandler() { OnUnload(); }
    SO_SkeletalAnimationHandler(const SO_SkeletalAnimationHandler&) = delete;
    SO_SkeletalAnimationHandler& operator=(const SO_SkeletalAnimationHandler&) = delete;

    const platform::TextConstant* TAG_skeletonObject = nullptr;
    platform::TextEventChannel* animationEvent = nullptr;
    std::vector<std::string> animations;
    std::vector<std::string> loopedAnimations;
    platform::Ref<platform::SkeletalAnimation> skeleton;

    // The asset's load and unload: hearing animationEvent.
    void OnLoad();
    void OnUnload();

    void Animate(const std::string& name);

private:
    void FindSkeleton();

    platform::Subscription animationRequests_;
};

}  // namespace game
