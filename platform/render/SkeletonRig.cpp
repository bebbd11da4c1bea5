#include "platform/render/SkeletonRig.h"

#include <cmath>
#include <utility>

namespace platform {

namespace {

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

PartPose Mix(const PartPose& a, const PartPose& b, float t) {
    return {{Mix(a.offset.x, b.offset.x, t), Mix(a.offset.y, b.offset.y, t)},
            {Mix(a.scale.x, b.scale.x, t), Mix(a.scale.y, b.scale.y, t)},
            Mix(a.rotation, b.rotation, t),
            Mix(a.alpha, b.alpha, t)};
}

}  // namespace

void SkeletonRig::AddPart(SkeletonPart part) {
    parts_.push_back(std::move(part));
}

void SkeletonRig::AddKeys(std::string_view animation, std::string_view part, std::vector<PoseKey> keys) {
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (parts_[i].name == part) {
            auto it = keys_.find(animation);
            if (it == keys_.end()) {
                it = keys_.emplace(std::string(animation), std::map<size_t, std::vector<PoseKey>>{}).first;
            }
            it->second[i] = std::move(keys);
            return;
        }
    }
}

std::vector<std::string> SkeletonRig::Animations() const {
    std::vector<std::string> names;
    for (const auto& [name, parts] : keys_) {
        names.push_back(name);
    }
    return names;
}

bool SkeletonRig::HasAnimation(std::string_view animation) const {
    return keys_.find(animation) != keys_.end();
}

PartPose SkeletonRig::Pose(size_t index, std::string_view animation, float time) const {
    if (index >= parts_.size()) {
        return {};
    }
    const auto anim = keys_.find(animation);
    if (anim == keys_.end()) {
        return parts_[index].rest;
    }
    const auto part = anim->second.find(index);
    if (part == anim->second.end() || part->second.empty()) {
        return parts_[index].rest;
    }
    const std::vector<PoseKey>& keys = part->second;
    if (time <= keys.front().time) {
        return keys.front().pose;
    }
    for (size_t k = 1; k < keys.size(); ++k) {
        if (time < keys[k].time) {
            const float span = keys[k].time - keys[k - 1].time;
            const float t = span > 0.0f ? (time - keys[k - 1].time) / span : 1.0f;
            const float eased = 0.5f - 0.5f * std::cos(t * Mathf::PI);
            return Mix(keys[k - 1].pose, keys[k].pose, eased);
        }
    }
    return keys.back().pose;
}

}  // namespace platform
