#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ListenerList.h"
#include "platform/render/InstanceList.h"
#include "platform/render/SkeletonRig.h"

namespace platform {

// Stands in for a skeletal 2D animation (the avatar, the tutorial hand, the level-end banner): it
// knows its animations by name with their lengths (asset data), plays one per track, and reports
// the end of each play. It draws nothing itself; the front end draws the parts of its rig (in its
// UI rect when it has one) in the poses that track 0's animation gives them at its time.
//
// Time runs on the scaled clock while the object is active. A play that does not loop stops at its
// end, holding its last pose (complete() true); a looping play starts over. onComplete runs at each
// end of a play, once per loop for a looping one, with the track and the animation's name.
class SkeletalAnimation : public Component {
public:
    struct TrackEntry {
        std::string animation;
        bool loop = false;
        float time = 0.0f;    // within the current loop
        float length = 0.0f;  // seconds
        bool complete = false;
    };

    SkeletalAnimation();
    ~SkeletalAnimation() override;

    // Data: an animation the skeleton has, and its length in seconds.
    void AddAnimation(std::string name, float length);
    bool HasAnimation(std::string_view name) const;
    // The animation names it has, in name order.
    std::vector<std::string> AnimationNames() const;

    // Data: the drawn parts and how the animations move them.
    void SetRig(std::shared_ptr<const SkeletonRig> rig) { rig_ = std::move(rig); }
    const std::shared_ptr<const SkeletonRig>& rig() const { return rig_; }

    // Starts `name` on `track` from its beginning, replacing what the track played. An animation the
    // skeleton does not have changes nothing (warning logged) and gives false.
    bool SetAnimation(int track, std::string_view name, bool loop);
    void ClearTrack(int track);
    // What the track plays, or nullptr.
    const TrackEntry* GetCurrent(int track) const;

    ListenerList<int, const std::string&> onComplete;

    void Update() override;

    static const std::vector<SkeletalAnimation*>& All() { return InstanceList<SkeletalAnimation>::All(); }

private:
    std::map<std::string, float, std::less<>> lengths_;
    std::map<int, TrackEntry> tracks_;
    std::shared_ptr<const SkeletonRig> rig_;
};

}  // namespace platform
