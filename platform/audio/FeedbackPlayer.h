#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// What a feedback player plays: sound effects, haptic patterns or music tracks.
enum class FeedbackKind { Sound, Haptic, Music };

class FeedbackPlayer;

// One labelled feedback of a player: a sound, a haptic pattern or a track. A one-shot feedback
// plays and is over at once; a looping one (a music track) plays until it is stopped. Headless,
// playing only records (AudioLog.h); a front end that makes noise reads the same records.
class Feedback {
public:
    Feedback(FeedbackPlayer& owner, std::string label, bool loop);
    Feedback(const Feedback&) = delete;
    Feedback& operator=(const Feedback&) = delete;

    const std::string& label() const { return label_; }
    bool loop() const { return loop_; }
    bool isPlaying() const { return playing_; }

    void PlayFeedbacks(Vector3 position = {}, float intensity = 1.0f);
    // Records a stop only when a looping feedback was playing.
    void StopFeedbacks();

private:
    FeedbackPlayer& owner_;
    std::string label_;
    bool loop_;
    bool playing_ = false;
};

// A component holding an ordered list of labelled feedbacks of one kind (asset data); the game
// finds the feedback of a label and plays or stops it. When the component stops being active and
// enabled, its looping feedbacks stop.
class FeedbackPlayer : public Component {
public:
    explicit FeedbackPlayer(FeedbackKind kind = FeedbackKind::Sound) : kind_(kind) {}

    FeedbackKind kind() const { return kind_; }
    Feedback& AddFeedback(std::string label, bool loop = false);
    const std::vector<std::unique_ptr<Feedback>>& feedbacks() const { return feedbacks_; }
    // The first feedback with that label, or nullptr.
    Feedback* Find(const std::string& label) const;
    // Stops every feedback.
    void StopFeedbacks();

    void OnDisable() override { StopFeedbacks(); }

private:
    FeedbackKind kind_;
    std::vector<std::unique_ptr<Feedback>> feedbacks_;
};

}  // namespace platform
