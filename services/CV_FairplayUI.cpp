/*
 * Runs the blocking screen's objects and its request for an ad. CheckIfAdIsAvailable either lifts
 * the screen at once through the gate's ADShowed or starts a load and RetryRoutine, which waits,
 * looks again and reports the outcome to the gate. isRequestingInterstitial keeps a second request
 * out while one is waiting.
 */
#include "services/CV_FairplayUI.h"

#include "mediation/AdPriorityManager.h"
#include "mediation/Status.h"
#include "mediation/VORA_Manager.h"
#include "platform/log/Log.h"
#include "services/CV_Fairplay.h"

namespace cv {

namespace {

void SetAll(const std::vector<platform::Ref<platform::GameObject>>& objects, bool active) {
    for (const auto& ref : objects) {
        if (platform::GameObject* object = ref.get()) {
            object->SetActive(active);
        }
    }
}

bool AdReady() {
    return vora::Status::Initialized() && vora::AdPriorityManager::IsInterstitialReady();
}

}  // namespace

void CV_FairplayUI::OnEnable() {
    SetAll(activeObjectsOnEnable, true);
    SetAll(notActiveObjectsOnEnable, false);
    // A flag left true from an earlier showing would make CheckIfAdIsAvailable return at once.
    isRequestingInterstitial = false;
}

void CV_FairplayUI::OnDisable() {
    SetAll(activeObjectsOnEnable, false);
    SetAll(notActiveObjectsOnEnable, false);
}

CV_Fairplay* CV_FairplayUI::Gate() const {
    CV_Fairplay* gate = gameObject().GetComponentInParent<CV_Fairplay>(true);
    if (gate == nullptr) {
        platform::Log::Error("CV_FairplayUI: the screen is not under a fair-play gate");
    }
    return gate;
}

void CV_FairplayUI::CheckIfAdIsAvailable() {
    if (isRequestingInterstitial) {
        return;
    }
    // Mediation that is not initialized lifts the screen too, just as a ready ad does.
    if (!vora::Status::Initialized() || vora::AdPriorityManager::IsInterstitialReady()) {
        isRequestingInterstitial = false;
        if (CV_Fairplay* gate = Gate()) {
            gate->ADShowed();
        }
        return;
    }
    vora::VORA_Manager* manager = vora::VORA_Manager::Instance.get();
    if (manager == nullptr) {
        // Nothing could load an ad, so lifting the screen would only hide the fault.
        platform::Log::Error("CV_FairplayUI: no mediation manager to load an interstitial; the screen stays");
        return;
    }
    manager->Load_Interstital();
    StartRoutine(RetryRoutine());
}

platform::Routine CV_FairplayUI::RetryRoutine() {
    isRequestingInterstitial = true;
    co_await platform::WaitRealSeconds{kRetrySeconds};
    if (CV_ReloadAD != nullptr) {
        CV_ReloadAD->Raise("fairplay");
    }
    // Cleared before the gate lookup, so a missing gate does not block later requests.
    isRequestingInterstitial = false;
    CV_Fairplay* gate = Gate();
    if (gate == nullptr) {
        co_return;
    }
    if (AdReady()) {
        gate->ADShowed();
    } else {
        // With the screen still active, the gate raises its not-available channel and leaves the
        // count alone.
        gate->AdWasNotAvailable("interstitial");
    }
}

}  // namespace cv
