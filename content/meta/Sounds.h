#pragma once

#include "platform/audio/Mixer.h"

namespace content {

// What each feedback label sounds like in the window: a short generated tone or chirp per sound
// label, a simple generated loop per music track. Headless runs never play them.
const platform::SoundBank& FeedbackSounds();

}  // namespace content
