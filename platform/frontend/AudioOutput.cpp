/*
 * Plays recorded feedback events through an SDL audio device in queue mode. Open starts the audio
 * subsystem, opens the device and builds the mixer at the device's rate. Each Pump then applies
 * the new events to the mixer and renders just enough samples to refill the queue.
 */
#include "platform/frontend/AudioOutput.h"

#include <SDL.h>

#include <utility>
#include <vector>

namespace platform {

namespace {
constexpr int kSampleRate = 44100;
// Queued ahead of the device: enough to ride out a slow frame, little enough that a tap's sound
// is not heard late.
constexpr double kAheadSeconds = 0.08;
}  // namespace

// Exists only once the subsystem and the device are open, so its destructor undoes both, device
// first.
struct AudioOutput::Impl {
    SDL_AudioDeviceID device = 0;
    Mixer mixer;
    std::uint64_t lastSequence = 0;
    std::vector<float> block;

    Impl(const SoundBank& bank, int rate) : mixer(bank, rate) {}
    ~Impl() {
        if (device != 0) {
            SDL_CloseAudioDevice(device);
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

AudioOutput::AudioOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
AudioOutput::~AudioOutput() = default;

std::unique_ptr<AudioOutput> AudioOutput::Open(const SoundBank& bank, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error != nullptr) {
            *error = std::string("no audio: ") + SDL_GetError();
        }
        return nullptr;
    }
    SDL_AudioSpec want{};
    // With no callback set, SDL plays what SDL_QueueAudio supplies.
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        if (error != nullptr) {
            *error = std::string("no audio device: ") + SDL_GetError();
        }
        // No Impl exists yet to balance the SDL_InitSubSystem call above.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(bank, have.freq);
    impl->device = device;
    // What was played before the window opened is over by now.
    impl->lastSequence = AudioLog::lastSequence();
    // SDL opens devices paused.
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<AudioOutput>(new AudioOutput(std::move(impl)));
}

void AudioOutput::Pump() {
    Impl& s = *impl_;
    // Events are applied even when the queue is full, and moving lastSequence along with them
    // keeps each from being applied twice.
    for (const FeedbackEvent& event : AudioLog::EventsSince(s.lastSequence)) {
        s.mixer.Apply(event);
        s.lastSequence = event.sequence;
    }
    const auto queued = static_cast<int>(SDL_GetQueuedAudioSize(s.device) / sizeof(float));
    // At 44100 Hz the target is 3528 samples; with 1000 still queued, 2528 are rendered.
    const int target = static_cast<int>(kAheadSeconds * s.mixer.sampleRate());
    if (queued >= target) {
        return;
    }
    s.block.assign(static_cast<std::size_t>(target - queued), 0.0f);
    s.mixer.Render(s.block.data(), static_cast<int>(s.block.size()));
    SDL_QueueAudio(s.device, s.block.data(), static_cast<Uint32>(s.block.size() * sizeof(float)));
}

}  // namespace platform
