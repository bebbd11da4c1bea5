#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/InstanceList.h"

namespace platform {

// A burst effect. The model keeps only what the front end needs to draw a simple burst while the
// effect plays: where (the transform), how long (duration, asset data), what colour and how large
// (startColor, startSize in world units). time() runs from 0 to duration on the scaled clock while
// the object is active; a non-looping effect then stops by itself, a looping one starts over.
//
// Play and Stop act on this effect and, withChildren, on every effect below it: Play only on
// effects whose objects are active (an effect on an inactive object does not play), Stop on all of
// them. Play leaves an effect that is already playing as it is; to restart one, Stop then Play.
class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    bool isPlaying() const { return playing_; }
    // Seconds since the current play started (within the current loop).
    float time() const { return time_; }

    float duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    Color startColor() const { return startColor_; }
    void SetStartColor(Color color) { startColor_ = color; }
    float startSize() const { return startSize_; }
    void SetStartSize(float size) { startSize_ = size; }

    void Update() override;

    static const std::vector<ParticleSystem*>& All() { return InstanceList<ParticleSystem>::All(); }

private:
    void PlaySelf();
    void StopSelf();

    float duration_ = 1.0f;
    bool loop_ = false;
    Color startColor_ = Color::white();
    float startSize_ = 1.0f;
    bool playing_ = false;
    float time_ = 0.0f;
};

}  // namespace platform
