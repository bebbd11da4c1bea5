/*
 * Checks the mixer that turns feedback events into samples. Each test builds one from a small
 * bank, applies events and renders a stretch of samples, then judges the result by its peak.
 * Rendering moves time forward, so the order and length of the Render calls decide what is still
 * sounding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"

namespace platform {
namespace {

// Samples per second: kRate / 20 is 400 samples or 0.05 s, and kRate / 10 is 800 samples or 0.1 s.
constexpr int kRate = 8000;

SoundBank Bank() {
    SoundBank bank;
    bank.sounds["btn"] = Tone{800.0f, 1200.0f, 0.05f, 0.5f};
    bank.sounds["pie"] = Tone{1000.0f, 250.0f, 0.2f, 0.5f};
    bank.music["game"] = MusicLoop{{262.0f, 330.0f}, 0.1f, 0.2f, true};
    // The last field tells whether a track loops. This one does not, so it ends after its single
    // note of 0.1 s.
    bank.music["win"] = MusicLoop{{523.0f}, 0.1f, 0.2f, false};
    return bank;
}

FeedbackEvent Event(FeedbackKind kind, std::string label,
                    FeedbackEvent::Action action = FeedbackEvent::Action::Play) {
    FeedbackEvent e;
    e.kind = kind;
    e.label = std::move(label);
    e.action = action;
    return e;
}

// The largest absolute value, which is exactly 0 for silence and for an empty list, so tests may
// compare it with 0 directly.
float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

TEST(Mixer, ASoundSoundsForItsLengthThenIsOver) {
    Mixer mixer(Bank(), kRate);
    mixer.Apply(Event(FeedbackKind::Sound, "btn"));
    const auto during = mixer.Render(kRate / 20);  // its 0.05 s
    EXPECT_GT(Peak(during), 0.3f);
    EXPECT_LE(Peak(during), 0.5f);
    // Faded in and out: no click at either end.
    EXPECT_LT(std::fabs(during.front()), 0.05f);
    EXPECT_LT(std::fabs(during.back()), 0.05f);
    // The sound is dropped as soon as its last sample is rendered, without waiting for another
    // Render.
    EXPECT_EQ(mixer.activeSounds(), 0u);
    EXPECT_EQ(Peak(mixer.Render(kRate / 10)), 0.0f);
}

TEST(Mixer, WhatHasNoSoundIsSilent) {
    Mixer mixer(Bank(), kRate);
    mixer.Apply(Event(FeedbackKind::Sound, "unknown"));
    mixer.Apply(Event(FeedbackKind::Haptic, "btn"));  // a haptic pattern of a sound's name
    // No "btn" is sounding, so a stop for it must neither start one nor fail.
    mixer.Apply(Event(FeedbackKind::Sound, "btn", FeedbackEvent::Action::Stop));
    mixer.Apply(Event(FeedbackKind::Music, "unknown"));
    EXPECT_EQ(Peak(mixer.Render(kRate / 10)), 0.0f);
    EXPECT_EQ(mixer.track(), "");
}

TEST(Mixer, SoundsOverlapAndStayWithinRange) {
    Mixer mixer(Bank(), kRate);
    for (int i = 0; i < 5; ++i) {
        mixer.Apply(Event(FeedbackKind::Sound, "pie"));
    }
    EXPECT_EQ(mixer.activeSounds(), 5u);
    // Five sounds with a level of 0.5 could add up to 2.5, so the mix has to be held within 1. The
    // 0.1 s rendered is half their length, so all five are still running.
    EXPECT_LE(Peak(mixer.Render(kRate / 10)), 1.0f);
}

TEST(Mixer, ALoopingTrackPlaysUntilStoppedAndANewTrackReplacesIt) {
    Mixer mixer(Bank(), kRate);
    mixer.Apply(Event(FeedbackKind::Music, "game"));
    EXPECT_EQ(mixer.track(), "game");
    // Two notes of 0.1 s: after a second it is still playing.
    (void)mixer.Render(kRate);
    EXPECT_GT(Peak(mixer.Render(kRate / 10)), 0.1f);

    // Stopping another track leaves it; stopping it silences it.
    mixer.Apply(Event(FeedbackKind::Music, "win", FeedbackEvent::Action::Stop));
    EXPECT_EQ(mixer.track(), "game");
    // Starting a track ends the current one with no stop event in between.
    mixer.Apply(Event(FeedbackKind::Music, "win"));
    EXPECT_EQ(mixer.track(), "win");
    // "win" plays once: its one note, then silence.
    EXPECT_GT(Peak(mixer.Render(kRate / 10)), 0.1f);
    // The render before used up the whole note of 800 samples. The track then ends by itself,
    // which also clears its name.
    EXPECT_EQ(Peak(mixer.Render(kRate / 10)), 0.0f);
    EXPECT_EQ(mixer.track(), "");

    mixer.Apply(Event(FeedbackKind::Music, "game"));
    mixer.Apply(Event(FeedbackKind::Music, "game", FeedbackEvent::Action::Stop));
    // The stop comes before any rendering, so not a single sample of the track may be heard.
    EXPECT_EQ(Peak(mixer.Render(kRate / 10)), 0.0f);
}

}  // namespace
}  // namespace platform
