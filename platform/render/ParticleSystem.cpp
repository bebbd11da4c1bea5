/*
 * Runs the play clock of a burst effect. Play and Stop reach either this effect or its whole
 * subtree through PlaySelf and StopSelf, and Update advances the clock until the effect wraps or
 * stops itself.
 */
#include "platform/render/ParticleSystem.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace platform {

ParticleSystem::ParticleSystem() {
    InstanceList<ParticleSystem>::Add(this);
}
ParticleSystem::~ParticleSystem() {
    InstanceList<ParticleSystem>::Remove(this);
}

void ParticleSystem::PlaySelf() {
    // Checked here as well, so that Play(false) on an inactive object does nothing.
    if (playing_ || !gameObject().activeInHierarchy()) {
        return;
    }
    playing_ = true;
    time_ = 0.0f;
}

void ParticleSystem::StopSelf() {
    playing_ = false;
    time_ = 0.0f;
}

void ParticleSystem::Play(bool withChildren) {
    if (!withChildren) {
        PlaySelf();
        return;
    }
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(false)) {
        ps->PlaySelf();
    }
}

void ParticleSystem::Stop(bool withChildren) {
    if (!withChildren) {
        StopSelf();
        return;
    }
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
        ps->StopSelf();
    }
}

void ParticleSystem::Update() {
    if (!playing_) {
        return;
    }
    time_ += Time::deltaTime();
    if (time_ < duration_) {
        return;
    }
    // A looping effect without a positive duration stops instead, as fmod by zero gives NaN.
    if (loop_ && duration_ > 0.0f) {
        // Keeps the overshoot: with duration 1, a time of 2.3 becomes 0.3.
        time_ = std::fmod(time_, duration_);
    } else {
        StopSelf();
    }
}

}  // namespace platform
