/*
 * Counts missed interstitials and decides when the blocking screen goes up. Awake claims the
 * single instance and settles whether the object is active, OnEnable subscribes to the ad
 * channels, and Start launches one delayed check of the stored count. A reported miss passes
 * through AdWasNotAvailable and the connectivity check to IncreaseMissAdCounter, which may call
 * ShowFairplayScreen; ADShowed undoes this by clearing the count and hiding the screen. The count
 * and the unfair mark live in SecurePrefs, so they carry over between runs.
 */
#include "services/CV_Fairplay.h"

#include "mediation/Status.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/TextForms.h"

namespace cv {

using platform::SecurePrefs;
using vora::Status;

// An unset interstitial list and an empty one both mean no ads; has_value must come first because
// the list is then dereferenced.
bool CV_Fairplay::AdsOn() {
    return Status::bannerSDK != vora::VORA_SDKs::NONE && Status::interstitialSDKs.has_value() &&
           !Status::interstitialSDKs->empty();
}

void CV_Fairplay::Awake() {
    if (instance.get() != nullptr && instance.get() != this) {
        platform::GameObject::Destroy(gameObject());
        return;
    }
    // OnEnable compares against this reference, so it has to be set before the object's active
    // state is touched below.
    instance = platform::Ref<CV_Fairplay>(*this);
    if (settings == nullptr) {
        platform::Log::Error("CV_Fairplay: no settings; the gate stays off");
        // Start reads settings without a null check, so the object is switched off here rather
        // than left to run.
        gameObject().SetActive(false);
        platform::GameObject::DontDestroyOnLoad(gameObject());
        return;
    }
    settings->Validate();
    // The ads check comes second and wins: with checkFairPlay true but no ads, the object ends up
    // inactive.
    gameObject().SetActive(settings->checkFairPlay);
    if (!AdsOn()) {
        Message("AWAKE: User bought noAds, no need count interstitials miss!!!");
        gameObject().SetActive(false);
    }
    platform::GameObject::DontDestroyOnLoad(gameObject());
}

void CV_Fairplay::Start() {
    if (settings->ingoreEditor && platform::Application::isEditor()) {
        Message("START: deativate object in EDITOR MODE!!!");
        gameObject().SetActive(false);
        return;
    }
    StartRoutine(StartCheck());
}

platform::Routine CV_Fairplay::StartCheck() {
    co_await platform::WaitSeconds{kStartCheckSeconds};
    // Read after the wait, so misses counted during those five seconds are included.
    const int missed = SecurePrefs::GetInt(KEY_adsMissed.get(), 0);
    const bool unfair = SecurePrefs::GetBool(KEY_unfairUser.get(), false);
    // With the default settings, 2 stored misses bring up the screen for a marked player (2 >= 2)
    // but not for an unmarked one (2 < 3).
    const int threshold = unfair ? kStartThresholdUnfair : settings->MaxMissedInterstital();
    if (missed >= threshold) {
        ShowFairplayScreen();
        Message("Show faireplay screen at game START!!!!");
    } else {
        Message("Don't show faireplay screen at game START!!! ");
    }
}

void CV_Fairplay::OnEnable() {
    // A second copy lives on until the end of its frame; it must not hear the misses as well.
    if (instance.get() != this) {
        return;
    }
    if (CV_AdNotReady != nullptr) {
        adNotReady_ =
            CV_AdNotReady->Register([this](const std::string& adType) { AdWasNotAvailable(adType); });
    }
    if (CV_AD_Showed != nullptr) {
        adShowed_ = CV_AD_Showed->Register([this] { ADShowed(); });
    }
}

// The registered callbacks hold a raw this, so they must not stay registered while the component
// is off; OnEnable registers them anew.
void CV_Fairplay::OnDisable() {
    adNotReady_.Unregister();
    adShowed_.Unregister();
}

void CV_Fairplay::AdWasNotAvailable(const std::string& adType) {
    if (adType != "interstitial") {
        return;
    }
    if (!AdsOn()) {
        Message("User bought noAds, no need count interstitials miss!!!");
        gameObject().SetActive(false);
        return;
    }
    Message("Ironsource ad is not available when it should be, check if internet is on!!!");
    // While the screen is up a miss is announced on the channel and not counted. The retry in
    // CV_FairplayUI relies on this path.
    if (platform::GameObject* screen = fairplayUI.get(); screen != nullptr && screen->activeSelf()) {
        if (CV_Fairplay_ADNotAvailableAfterCheck != nullptr) {
            CV_Fairplay_ADNotAvailableAfterCheck->Raise();
        }
        return;
    }
    // Calling an empty std::function would throw std::bad_function_call.
    if (!checkInternetConnection) {
        platform::Log::Error("CV_Fairplay: no connectivity check; the miss is not counted");
        return;
    }
    // The answer may come after this component is gone, so the callback holds a Ref and checks it
    // instead of capturing this.
    const platform::Ref<CV_Fairplay> self(*this);
    checkInternetConnection(*this, [self](bool online) {
        CV_Fairplay* gate = self.get();
        if (gate == nullptr) {
            return;
        }
        if (online) {
            gate->Message(
                "Internet connection is on....user is using ADblock??? need increase interstitial miss "
                "count");
            gate->IncreaseMissAdCounter();
        } else {
            gate->Message(
                "Internet connection is off!!! He should not be able to play...no need count interstitial "
                "miss");
            platform::Log::Message("Non connesso a Internet!");
        }
    });
}

void CV_Fairplay::IncreaseMissAdCounter() {
    // Checked again because the ad setup may have changed while the connectivity answer was
    // pending.
    if (!AdsOn()) {
        return;
    }
    // With the defaults, the third miss (3 < 3 is false) shows the screen and marks the player.
    // After ADShowed clears the count, the mark remains, so the second new miss is enough.
    const int missed = SecurePrefs::GetInt(KEY_adsMissed.get(), 0) + 1;
    SecurePrefs::SetInt(KEY_adsMissed.get(), missed);
    Message("update interstitials miss count = " + platform::TextForms::Int(missed));
    const bool unfair = SecurePrefs::GetBool(KEY_unfairUser.get(), false);
    const int threshold = unfair ? settings->MaxMissedInterstital_Unfair() : settings->MaxMissedInterstital();
    if (missed < threshold) {
        Message("Don't show faireplay screen!!!! ");
    } else {
        ShowFairplayScreen();
        Message("Show faireplay screen!!!!");
    }
}

void CV_Fairplay::ShowFairplayScreen() {
    if (!SecurePrefs::GetBool(KEY_unfairUser.get(), false)) {
        SecurePrefs::SetBool(KEY_unfairUser.get(), true);
    }
    if (fairplayUI.get() == nullptr) {
        if (!settings->templateUI) {
            platform::Log::Error("CV_Fairplay: the settings have no screen template");
            return;
        }
        // Created once and then reused, since ADShowed merely hides it. It must sit under this
        // object: CV_FairplayUI finds its gate by searching its parents.
        fairplayUI = platform::Ref<platform::GameObject>(
            platform::Instantiate(settings->templateUI, &gameObject().transform()));
    }
    fairplayUI->SetActive(true);
}

void CV_Fairplay::ADShowed() {
    Message("An interstitial was shown so reset counter and hide screen!!!");
    SecurePrefs::SetInt(KEY_adsMissed.get(), 0);
    if (platform::GameObject* screen = fairplayUI.get()) {
        screen->SetActive(false);
    }
}

void CV_Fairplay::Message(std::string_view text) const {
    if (settings == nullptr || !settings->logsOn) {
        return;
    }
    if (platform::Application::isEditor()) {
        platform::Log::Message("<color=magenta>CV_FAIRPLAY:" + std::string(text) + "</color>");
    } else {
        platform::Log::Message("CV_FAIRPLAY:" + std::string(text));
    }
}

}  // namespace cv
