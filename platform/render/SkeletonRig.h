#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Rect.h"

namespace platform {

// Where a part of a skeleton is at one moment, relative to its rest place: moved by `offset`
// (fractions of the skeleton's box, y up), scaled about its pivot, turned about it (degrees,
// counter-clockwise) and faded.
struct PartPose {
    Vector2 offset{0.0f, 0.0f};
    Vector2 scale{1.0f, 1.0f};
    float rotation = 0.0f;
    float alpha = 1.0f;
};

struct PoseKey {
    float time = 0.0f;  // seconds into the animation
    PartPose pose;
};

// One drawn piece of a skeleton: a picture laid in `box` (fractions of the skeleton's box, origin
// at its bottom left, y up; it may reach outside), turned and scaled about `pivot` (fractions of
// the part's own box), in the pose `rest` while no animation moves it.
struct SkeletonPart {
    std::string name;
    std::string picture;
    Rect box;
    Vector2 pivot{0.5f, 0.5f};
    PartPose rest;
};

// The parts of a skeleton, drawn in the order added, and the key poses through which each
// animation moves them. A part an animation has no keys for stays at rest in it. Between two keys
// a pose eases in and out (a sine), so a loop whose last key equals its first runs on smoothly;
// before the first key a part holds that key, after the last one the last.
class SkeletonRig {
public:
    void AddPart(SkeletonPart part);
    // Keys of one part in one animation, in time order (the part must be added first; keys for an
    // unknown part are ignored).
    void AddKeys(std::string_view animation, std::string_view part, std::vector<PoseKey> keys);

    const std::vector<SkeletonPart>& parts() const { return parts_; }
    // The animations that have keys.
    std::vector<std::string> Animations() const;
    bool HasAnimation(std::string_view animation) const;
    // The pose of part `index` at `time` seconds into `animation`; its rest pose for an animation
    // without keys for it (or an empty name: nothing plays).
    PartPose Pose(size_t index, std::string_view animation, float time) const;

private:
    std::vector<SkeletonPart> parts_;
    // animation -> part index -> keys
    std::map<std::string, std::map<size_t, std::vector<PoseKey>>, std::less<>> keys_;
};

}  // namespace platform
