/*
 * Drives an image's fill with a staged tween sequence from Start, and with one short tween when
 * the remote-configuration channel is raised. Both routes end in RequestNextScene, which stops the
 * sequence and invokes the scene event. The channel is listened to from OnEnable to OnDisable.
 */
#include "game/ui/LoadingBarAnimation.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/storage/TextForms.h"
#include "services/CV_FirebaseInit.h"
#include "services/CV_Logs.h"

namespace game {

namespace {

constexpr std::string_view kPrefix = "Loading bar : ";

// The callbacks hold a Ref, so an image destroyed mid-tween reads as 0 and ignores writes. Making
// the bar the target is what lets KillTweensOf in StopProgressBar find this tween.
platform::Tween FillTo(platform::Image& bar, float value, float seconds) {
    const platform::Ref<platform::Image> ref(bar);
    return platform::Tween::To(
               [ref] {
                   platform::Image* image = ref.get();
                   return image != nullptr ? image->fillAmount() : 0.0f;
               },
               [ref](float fill) {
                   if (platform::Image* image = ref.get()) {
                       image->SetFillAmount(fill);
                   }
               },
               value, seconds)
        .SetTarget(&bar)
        .SetOwner(&bar.gameObject())
        .SetUpdate(true);
}

}  // namespace

void LoadingBarAnimation::OnEnable() {
    if (OnRemoteCongsLoaded != nullptr) {
        remoteLoaded_ = OnRemoteCongsLoaded->Register([this] { StopProgressBar(); });
    }
}

void LoadingBarAnimation::OnDisable() {
    remoteLoaded_.Unregister();
}

void LoadingBarAnimation::Start() {
    platform::Image* bar = fillBar.get();
    if (bar == nullptr) {
        return;
    }
    // A NaN or infinite duration would be multiplied into every stage's length, so it is replaced
    // before a tween is built.
    if (!std::isfinite(LoadingBarDuration)) {
        platform::Log::Error(
            "LoadingBarAnimation: the bar's duration " + platform::TextForms::Float(LoadingBarDuration) +
            " is not a number of seconds; using " + platform::TextForms::Float(kDefaultDuration));
        LoadingBarDuration = kDefaultDuration;
    }
    const float d = LoadingBarDuration;
    bar->SetFillAmount(0.0f);
    _sequence = platform::Sequence::Create();
    // With d = 5 the fill reaches 0.3 at 1.5 s, rests until 2 s and reaches 0.7 at 3.5 s; the last
    // stage then takes 2 s.
    _sequence.Append(FillTo(*bar, 0.3f, 0.3f * d).SetEase(platform::Ease::InSine))
        .AppendInterval(0.1f * d)
        .Append(FillTo(*bar, 0.7f, 0.3f * d).SetEase(platform::Ease::OutSine))
        .Append(FillTo(*bar, 1.0f, 0.4f * d).SetEase(platform::Ease::Linear))
        .SetUpdate(true)
        .SetOwner(&gameObject())
        .OnComplete([this] { RequestNextScene(); });
}

void LoadingBarAnimation::StopProgressBar() {
    cv::CV_Logs::Log("STOP PROGRESS BAR : Remote configs loaded!!!", kPrefix, cv::CV_Logs::LOG_COLOR::RED);
    platform::Image* bar = fillBar.get();
    if (bar == nullptr) {
        // Without a bar there is nothing to finish, but the scene must still move on.
        RequestNextScene();
        return;
    }
    // The fill is read before the kills and written back after them, so the finish starts from
    // what the player sees: a bar at 0.45 runs from 0.45 to 1. Killing the sequence also keeps its
    // own completion from requesting the scene as well.
    const float fill = bar->fillAmount();
    _sequence.Kill();
    platform::KillTweensOf(bar);
    bar->SetFillAmount(fill);
    FillTo(*bar, 1.0f, kFinishSeconds).SetOwner(&gameObject()).OnComplete([this] { RequestNextScene(); });
}

void LoadingBarAnimation::RequestNextScene() {
    platform::Log::Message("LoadingManager: exit from loading screen and go to next scene!!!");
    cv::CV_Logs::Log(
        "GO TO MAIN SCENE : Remote configs loaded ??? " +
            platform::TextForms::Bool(cv::CV_FirebaseInit::isFirebaseRemoteConfigInitialized.load()),
        kPrefix, cv::CV_Logs::LOG_COLOR::YELLOW);
    _sequence.Kill();
    LoadNextScene.Invoke();
}

}  // namespace game
