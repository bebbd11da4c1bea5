#pragma once

#include "platform/assets/EventChannel.h"
#include "platform/assets/SceneEvent.h"
#include "platform/core/Component.h"
#include "platform/core/ListenerList.h"
#include "platform/timing/Tween.h"
#include "platform/ui/Image.h"

namespace game {

// Fills the loading screen's bar in stages over LoadingBarDuration (all in real time: the bar must
// move while the game is paused or the scaled clock stalls), or, once remote configuration has been
// applied, finishes it within 0.3 s. At the end it invokes LoadNextScene.
class LoadingBarAnimation : public platform::Component {
public:
    static constexpr float kDefaultDuration = 5.0f;
    static constexpr float kFinishSeconds = 0.3f;

    platform::Ref<platform::Image> fillBar;
    float LoadingBarDuration = kDefaultDuration;
    platform::EventChannel<>* OnRemoteCongsLoaded = nullptr;
    platform::Sequence _sequence;
    platform::SceneEvent<> LoadNextScene;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Remote configuration is ready: the bar runs from where it is to full in 0.3 s.
    void StopProgressBar();
    void RequestNextScene();

private:
    platform::Subscription remoteLoaded_;
};

}  // namespace game
