/*
 * Turns play and stop calls on feedbacks into AudioLog records. A Feedback refers back to its
 * player and reads kind and name from it at the time of each event, so a renamed player is logged
 * under its new name from then on.
 */
#include "platform/audio/FeedbackPlayer.h"

#include <utility>

#include "platform/audio/AudioLog.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
void RecordEvent(const FeedbackPlayer& owner, FeedbackEvent::Action action, const std::string& label,
                 Vector3 position, float intensity) {
    FeedbackEvent e;
    e.action = action;
    e.kind = owner.kind();
    e.player = owner.name();
    e.label = label;
    e.position = position;
    e.intensity = intensity;
    e.frame = Time::frameCount();
    AudioLog::Record(std::move(e));
}
}  // namespace

Feedback::Feedback(FeedbackPlayer& owner, std::string label, bool loop)
    : owner_(owner), label_(std::move(label)), loop_(loop) {}

void Feedback::PlayFeedbacks(Vector3 position, float intensity) {
    RecordEvent(owner_, FeedbackEvent::Action::Play, label_, position, intensity);
    // A one-shot leaves this false, so stopping it records nothing. Playing a loop twice records
    // two plays, but a single stop ends it.
    playing_ = loop_;
}

void Feedback::StopFeedbacks() {
    if (!playing_) {
        return;
    }
    playing_ = false;
    RecordEvent(owner_, FeedbackEvent::Action::Stop, label_, {}, 0.0f);
}

Feedback& FeedbackPlayer::AddFeedback(std::string label, bool loop) {
    feedbacks_.push_back(std::make_unique<Feedback>(*this, std::move(label), loop));
    // The reference stays valid when the vector grows, because the feedbacks are held by
    // unique_ptr.
    return *feedbacks_.back();
}

Feedback* FeedbackPlayer::Find(const std::string& label) const {
    for (const auto& f : feedbacks_) {
        if (f->label() == label) {
            return f.get();
        }
    }
    return nullptr;
}

void FeedbackPlayer::StopFeedbacks() {
    for (const auto& f : feedbacks_) {
        f->StopFeedbacks();
    }
}

}  // namespace platform
