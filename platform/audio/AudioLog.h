#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/FeedbackPlayer.h"
#include "platform/core/Math.h"

namespace platform {

// One thing a feedback player did.
struct FeedbackEvent {
    enum class Action { Play, Stop };
    std::uint64_t sequence = 0;  // 1, 2, 3, ... over the process's life
    Action action = Action::Play;
    FeedbackKind kind = FeedbackKind::Sound;
    std::string player;  // the player's object name
    std::string label;
    Vector3 position;
    float intensity = 1.0f;
    std::int64_t frame = 0;  // the engine's frame count at the time
};

// The record of what the feedback players played and stopped, newest last. It keeps the latest
// kCapacity events; readers that poll (the front end) ask for the events after the last sequence
// number they saw. Main thread only.
struct AudioLog {
    static constexpr std::size_t kCapacity = 4096;

    static void Record(FeedbackEvent event);
    static std::vector<FeedbackEvent> Events();
    static std::vector<FeedbackEvent> EventsSince(std::uint64_t sequence);
    // Labels played (or stopped) by players of a kind, in order.
    static std::vector<std::string> Labels(FeedbackKind kind,
                                           FeedbackEvent::Action action = FeedbackEvent::Action::Play);
    static std::uint64_t lastSequence();
    static void Clear();
};

}  // namespace platform
