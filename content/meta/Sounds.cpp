#include "content/meta/Sounds.h"

namespace content {

namespace {

platform::SoundBank MakeBank() {
    platform::SoundBank bank;
    // label: start pitch, end pitch (Hz), length (s), volume. Taps are short and high; what the
    // board does is lower and longer; a rising chirp is good news, a falling one bad.
    bank.sounds = {
        {"btn", {880.0f, 990.0f, 0.05f, 0.25f}},     {"touch", {660.0f, 660.0f, 0.04f, 0.2f}},
        {"select", {740.0f, 1100.0f, 0.07f, 0.25f}}, {"alert", {300.0f, 180.0f, 0.18f, 0.3f}},
        {"placed", {520.0f, 390.0f, 0.09f, 0.3f}},   {"arrive", {600.0f, 800.0f, 0.06f, 0.2f}},
        {"charge", {400.0f, 1200.0f, 0.35f, 0.22f}}, {"pie", {1000.0f, 250.0f, 0.25f, 0.32f}},
        {"switch", {500.0f, 700.0f, 0.12f, 0.25f}},  {"hammer", {200.0f, 90.0f, 0.2f, 0.35f}},
        {"type", {1400.0f, 1400.0f, 0.015f, 0.12f}}, {"perc", {700.0f, 1400.0f, 0.3f, 0.2f}},
        {"win", {520.0f, 1560.0f, 0.6f, 0.3f}},      {"lose", {440.0f, 150.0f, 0.7f, 0.3f}},
    };
    // A gentle arpeggio under play; short phrases for the two endings, which play once.
    bank.music = {
        {"game", {{262.0f, 330.0f, 392.0f, 330.0f, 294.0f, 349.0f, 440.0f, 349.0f}, 0.3f, 0.08f, true}},
        {"win", {{523.0f, 659.0f, 784.0f, 1047.0f}, 0.18f, 0.1f, false}},
        {"lose", {{392.0f, 370.0f, 349.0f, 262.0f}, 0.3f, 0.1f, false}},
    };
    return bank;
}

}  // namespace

const platform::SoundBank& FeedbackSounds() {
    static const platform::SoundBank bank = MakeBank();
    return bank;
}

}  // namespace content
