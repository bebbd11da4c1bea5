/*
 * Synthesizes mono samples from feedback events. Apply changes the state, adding a voice for a
 * sound or swapping the one current track; Render then advances voices and track sample by sample
 * and sums them. A non-empty trackLabel_ is what marks a track as playing, so clearing it is
 * enough to silence it.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Long enough that neither end of a sound clicks, short enough to keep a chirp crisp.
constexpr double kFadeSeconds = 0.005;

// 0..1: a linear fade in over the first kFadeSeconds and out over the last.
double Envelope(double t, double length) {
    // The lower of the two ramps wins: t = 0.001 gives 0.2, and a tone shorter than 0.01 s never
    // reaches full volume.
    const double in = std::min(1.0, t / kFadeSeconds);
    const double out = std::min(1.0, std::max(0.0, length - t) / kFadeSeconds);
    return std::min(in, out);
}

}  // namespace

// The rate is at least 1 because the sample functions divide by it.
Mixer::Mixer(SoundBank bank, int sampleRate) : bank_(std::move(bank)), sampleRate_(std::max(sampleRate, 1)) {}

void Mixer::Apply(const FeedbackEvent& event) {
    if (event.kind == FeedbackKind::Haptic) {
        return;
    }
    if (event.kind == FeedbackKind::Sound) {
        if (event.action != FeedbackEvent::Action::Play) {
            return;
        }
        const auto it = bank_.sounds.find(event.label);
        if (it != bank_.sounds.end() && it->second.seconds > 0.0f) {
            Voice voice;
            voice.tone = it->second;
            // Intensity scales the bank's volume down, never up: 0.5 halves it and 2.0 counts as
            // 1.
            voice.tone.volume *= std::clamp(event.intensity, 0.0f, 1.0f);
            voice.length = std::llround(static_cast<double>(voice.tone.seconds) * sampleRate_);
            voices_.push_back(voice);
        }
        return;
    }
    if (event.action == FeedbackEvent::Action::Stop) {
        // A late stop for a track that has already been replaced must not silence its successor.
        if (event.label == trackLabel_) {
            trackLabel_.clear();
        }
        return;
    }
    const auto it = bank_.music.find(event.label);
    // Cleared before the check, so playing an unknown label or a track without notes also ends the
    // current track.
    trackLabel_.clear();
    if (it != bank_.music.end() && !it->second.notesHz.empty() && it->second.noteSeconds > 0.0f) {
        trackLabel_ = event.label;
        track_ = it->second;
        trackSample_ = 0;
        trackPhase_ = 0.0;
    }
}

float Mixer::NextToneSample(Voice& voice) const {
    if (voice.sample >= voice.length) {
        return 0.0f;
    }
    const double t = static_cast<double>(voice.sample) / sampleRate_;
    const double length = voice.tone.seconds;
    // The pitch glides geometrically, as the ear hears a sweep as even.
    const double from = std::max(1.0f, voice.tone.startHz);
    const double to = std::max(1.0f, voice.tone.endHz);
    const double hz = from * std::pow(to / from, std::min(1.0, t / length));
    // The phase is accumulated from the current pitch rather than computed from t, so a changing
    // pitch causes no jump in the wave. The fmod keeps the value small and thus precise.
    voice.phase = std::fmod(voice.phase + kTwoPi * hz / sampleRate_, kTwoPi);
    ++voice.sample;
    return static_cast<float>(std::sin(voice.phase) * Envelope(t, length) * voice.tone.volume);
}

float Mixer::NextTrackSample() {
    const auto noteSamples = std::max<std::int64_t>(1, std::llround(track_.noteSeconds * sampleRate_));
    const auto notes = static_cast<std::int64_t>(track_.notesHz.size());
    std::int64_t index = trackSample_ / noteSamples;
    if (index >= notes) {
        if (!track_.loop) {
            trackLabel_.clear();
            return 0.0f;
        }
        // With 8 notes of 12000 samples, position 96000 wraps to 0 and the first note plays again.
        trackSample_ %= noteSamples * notes;
        index = trackSample_ / noteSamples;
    }
    const double t = static_cast<double>(trackSample_ % noteSamples) / sampleRate_;
    const double hz = track_.notesHz[static_cast<std::size_t>(index)];
    trackPhase_ = std::fmod(trackPhase_ + kTwoPi * hz / sampleRate_, kTwoPi);
    ++trackSample_;
    // A soft triangle: fuller than a sine, without a square's buzz.
    const double triangle = 2.0 / 3.141592653589793 * std::asin(std::sin(trackPhase_));
    return static_cast<float>(triangle * Envelope(t, track_.noteSeconds) * track_.volume);
}

void Mixer::Render(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        float sum = 0.0f;
        for (Voice& voice : voices_) {
            sum += NextToneSample(voice);
        }
        if (!trackLabel_.empty()) {
            sum += NextTrackSample();
        }
        // Adds to what out already holds; overlapping sounds that exceed the range are clipped.
        out[i] = std::clamp(out[i] + sum, -1.0f, 1.0f);
    }
    // A voice past its end only adds silence (its envelope is 0), so it can wait for the block's end.
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.sample >= v.length; }),
        voices_.end());
}

std::vector<float> Mixer::Render(int frames) {
    // A negative count gives an empty list.
    std::vector<float> out(static_cast<std::size_t>(std::max(frames, 0)), 0.0f);
    Render(out.data(), static_cast<int>(out.size()));
    return out;
}

}  // namespace platform
