#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioLog.h"

namespace platform {

// A generated sound effect: a sine that glides from one pitch to another over its length, with a
// short fade in and a fade out, so it clicks at neither end.
struct Tone {
    float startHz = 440.0f;
    float endHz = 440.0f;
    float seconds = 0.1f;
    float volume = 0.3f;
};

// A generated music track: notes of equal length, one after the other; a looping track starts
// over after its last note.
struct MusicLoop {
    std::vector<float> notesHz;
    float noteSeconds = 0.25f;
    float volume = 0.12f;
    bool loop = true;
};

// What each label sounds like (asset data); a label it does not know plays silence.
struct SoundBank {
    std::map<std::string, Tone> sounds;
    std::map<std::string, MusicLoop> music;
};

// Turns what the feedback players did (AudioLog) into mono samples in -1..1: every sound played
// starts a voice of its own, a track played replaces the track playing, a track stopped goes
// quiet; haptics make no sound. No device here: a front end feeds the samples to one.
class Mixer {
public:
    Mixer(SoundBank bank, int sampleRate);

    void Apply(const FeedbackEvent& event);
    // Adds the next `frames` samples into out (which the caller has cleared).
    void Render(float* out, int frames);
    std::vector<float> Render(int frames);

    int sampleRate() const { return sampleRate_; }
    std::size_t activeSounds() const { return voices_.size(); }
    // The label of the track playing, empty for none.
    const std::string& track() const { return trackLabel_; }

private:
    struct Voice {
        Tone tone;
        std::int64_t length = 0;  // in samples
        std::int64_t sample = 0;
        double phase = 0.0;
    };
    float NextToneSample(Voice& voice) const;
    float NextTrackSample();

    SoundBank bank_;
    int sampleRate_;
    std::vector<Voice> voices_;
    std::string trackLabel_;
    MusicLoop track_;
    std::int64_t trackSample_ = 0;
    double trackPhase_ = 0.0;
};

}  // namespace platform
