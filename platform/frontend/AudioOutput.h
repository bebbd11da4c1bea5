#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/Mixer.h"

namespace platform {

// The window's sound: what the feedback players record (AudioLog) played through SDL2's audio
// device, mixed from the generated sounds of a bank. Only the window opens one; headless runs and
// tests never do, so they stay silent. Main thread only.
class AudioOutput {
public:
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Nothing, with `error` set, when there is no audio device; the game then plays silently.
    static std::unique_ptr<AudioOutput> Open(const SoundBank& bank, std::string* error);

    // Once a frame: takes the plays and stops recorded since the last call and keeps the device's
    // queue a little ahead of what it is playing.
    void Pump();

private:
    struct Impl;
    explicit AudioOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
