#include "platform/render/SkeletalAnimation.h"

#include <cmath>
#include <utility>

#include "platform/core/Guard.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace platform {

SkeletalAnimation::SkeletalAnimation() {
    InstanceList<SkeletalAnimation>::Add(this);
}
SkeletalAnimation::~SkeletalAnimation() {
    InstanceList<SkeletalAnimation>::Remove(this);
}

void SkeletalAnimation::AddAnimation(std::string name, float length) {
    lengths_.insert_or_assign(std::move(name), length);
}

bool SkeletalAnimation::HasAnimation(std::string_view name) const {
    return lengths_.find(name) != lengths_.end();
}

std::vector<std::string> SkeletalAnimation::AnimationNames() const {
    std::vector<std::string> names;
    for (const auto& [name, length] : lengths_) {
        names.push_back(name);
    }
    return names;
}

bool SkeletalAnimation::SetAnimation(int track, std::string_view name, bool loop) {
    auto it = lengths_.find(name);
    if (it == lengths_.end()) {
        Log::Warning("Skeletal animation '" + this->name() + "' has no animation '" + std::string(name) +
                     "'");
        return false;
    }
    // The length is copied into the entry, so a later AddAnimation under the same name does not
    // alter a play in progress.
    tracks_[track] = TrackEntry{it->first, loop, 0.0f, it->second, false};
    return true;
}

void SkeletalAnimation::ClearTrack(int track) {
    tracks_.erase(track);
}

const SkeletalAnimation::TrackEntry* SkeletalAnimation::GetCurrent(int track) const {
    auto it = tracks_.find(track);
    return it != tracks_.end() ? &it->second : nullptr;
}

void SkeletalAnimation::Update() {
    const float dt = Time::deltaTime();
    // Ends are collected first and reported after the walk: a listener may start another animation.
    std::vector<std::pair<int, std::string>> ended;
    for (auto& [track, entry] : tracks_) {
        // A finished entry stays in the map for GetCurrent but is not reported again.
        if (entry.complete) {
            continue;
        }
        entry.time += dt;
        if (entry.time < entry.length) {
            continue;
        }
        // A loop of zero length would divide by zero, so it completes like a single play.
        if (entry.loop && entry.length > 0.0f) {
            // One report per loop that ended in this step.
            const auto loops = static_cast<int>(std::floor(entry.time / entry.length));
            // With length 0.5 and time 1.2, two loops ended and 0.2 remains.
            entry.time -= static_cast<float>(loops) * entry.length;
            for (int i = 0; i < loops; ++i) {
                ended.emplace_back(track, entry.animation);
            }
        } else {
            entry.time = entry.length;
            entry.complete = true;
            ended.emplace_back(track, entry.animation);
        }
    }
    // The list holds its own copies of the names, so they stay valid when a listener replaces or
    // clears the track.
    for (const auto& [track, animation] : ended) {
        onComplete.ForEach([&](const auto& callback) {
            detail::Guarded("animation end", name(), [&] { callback(track, animation); });
        });
    }
}

}  // namespace platform
