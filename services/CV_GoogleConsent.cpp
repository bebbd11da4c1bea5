#include "services/CV_GoogleConsent.h"

#include <atomic>
#include <string>
#include <utility>

#include "mediation/MainThreadDispatcher.h"
#include "mediation/Status.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/TextForms.h"
#include "platform/timing/DelayedCall.h"
#include "services/CV_TermsAndConditionPopupManager.h"

namespace cv {

using platform::sdk::ump::ConsentForm;
using platform::sdk::ump::ConsentInformation;
using platform::sdk::ump::FormError;
using platform::sdk::ump::PrivacyOptionsRequirementStatus;

// What the consent SDK's answers reach. They come on the SDK's thread and may outlive the component,
// so they hold this rather than the component: the handle is read only in main-thread actions.
struct CV_GoogleConsent::Flow {
    platform::Ref<CV_GoogleConsent> self;
    std::atomic<bool> updateHeard{false};
    std::atomic<bool> formHeard{false};
};

namespace {

bool IsIosOutsideTheEditor() {
    return !platform::Application::isEditor() &&
           platform::Application::platform() == platform::RuntimePlatform::IOS;
}

}  // namespace

CV_GoogleConsent::CV_GoogleConsent() : flow_(std::make_shared<Flow>()) {
    flow_->self = platform::Ref<CV_GoogleConsent>(*this);
}

CV_GoogleConsent::~CV_GoogleConsent() = default;

void CV_GoogleConsent::Debug(std::string_view prefix, std::string_view text) {
    if (platform::Application::isEditor() || debugON) {
        platform::Log::Message(std::string(prefix) + std::string(text));
    }
}

void CV_GoogleConsent::Start() {
    if (platform::PlayerPrefs::HasKey(KEY_TERMSACCEPTED)) {
        RequestConsent();
        return;
    }
    // Owned by the component: the call goes with it.
    platform::Delay(
        delayToShowpopup, [this] { RequestConsent(); }, platform::TimeKind::Real, this);
}

void CV_GoogleConsent::RequestConsent() {
    Debug(kPrefix, "INITIALIZE CONSENT!!!");
    ConsentInformation::Update({}, [flow = flow_](std::optional<FormError> error) {
        if (flow->updateHeard.exchange(true)) {
            platform::Log::Warning(std::string(kPrefix) +
                                   "the consent information was updated a second time; ignored");
            return;
        }
        vora::MainThreadDispatcher::Enqueue([flow, error = std::move(error)] {
            if (CV_GoogleConsent* self = flow->self.get()) {
                self->OnUpdated(error);
            }
        });
    });
}

void CV_GoogleConsent::OnUpdated(const std::optional<FormError>& error) {
    if (error) {
        Debug(kPrefix, "ERROR!!!: on consent info update: Consent ERROR --> " + error->Message);
        // Nobody was asked for consent, so the ad SDKs must not be told that it was given.
        vora::Status::TCF = true;
        ChooseNextStep();
        return;
    }
    ConsentForm::LoadAndShowConsentFormIfRequired([flow = flow_](std::optional<FormError> formError) {
        if (flow->formHeard.exchange(true)) {
            platform::Log::Warning(std::string(kPrefix) + "the consent form answered a second time; ignored");
            return;
        }
        vora::MainThreadDispatcher::Enqueue([flow, formError = std::move(formError)] {
            if (CV_GoogleConsent* self = flow->self.get()) {
                self->OnFormDismissed(formError);
            }
        });
    });
}

void CV_GoogleConsent::OnFormDismissed(const std::optional<FormError>& error) {
    if (error) {
        Debug(kPrefix, "ERROR!!!: on consent info update: Form ERROR " + error->Message);
        // As for a failed update: no consent was gathered, so none is granted on the player's behalf.
        vora::Status::TCF = true;
    } else {
        // Written here, on the main thread, where the initialisation chain reads it later.
        TCFuser = ConsentInformation::PrivacyOptionsRequirementStatus() !=
                  PrivacyOptionsRequirementStatus::NotRequired;
        vora::Status::TCF = TCFuser;
        Debug(kPrefix, "CONSENT HAS BEEN GATHERED");
        Debug(kPrefix, "TCF USER??? " + platform::TextForms::Bool(TCFuser));
    }
    ChooseNextStep();
}

void CV_GoogleConsent::ChooseNextStep() {
    vora::MainThreadDispatcher::Enqueue([flow = flow_] {
        CV_GoogleConsent* self = flow->self.get();
        if (self == nullptr) {
            return;
        }
        Debug(kPrefix, "Request IDFA or NATIVE CONSET");
        if (!TCFuser) {
            auto* terms = self->gameObject().GetComponent<CV_TermsAndConditionPopupManager>();
            if (terms == nullptr) {
                platform::Log::Error(std::string(kPrefix) +
                                     "no terms popup manager on this object; going on to the next scene");
                self->OnRequestNextScene();
                return;
            }
            terms->OnRequest_TermsAndConditionPopup();
            return;
        }
        if (IsIosOutsideTheEditor()) {
            platform::Log::Warning(
                std::string(kPrefix) +
                "no advertising-identifier prompt in this build; going on to the next scene");
        }
        self->OnRequestNextScene();
    });
}

void CV_GoogleConsent::OnRequestNextScene() {
    vora::MainThreadDispatcher::Enqueue([flow = flow_] {
        if (CV_GoogleConsent* self = flow->self.get()) {
            self->RequestNextSceneNow();
        }
    });
}

void CV_GoogleConsent::RequestNextSceneNow() {
    if (nextSceneRequested_) {
        platform::Log::Warning(std::string(kPrefix) + "the next scene was already requested; ignored");
        return;
    }
    nextSceneRequested_ = true;
    if (!markerWithheld_ && !platform::PlayerPrefs::HasKey(KEY_TERMSACCEPTED)) {
        platform::PlayerPrefs::SetInt(KEY_TERMSACCEPTED, 1);
        // Handed to the writer at once: a start-up that finished must not be asked again after a crash.
        platform::PlayerPrefs::SaveLater();
        Debug(kPrefix, " TERMS ACCEPTED!!! is TCF USER??? " + platform::TextForms::Bool(TCFuser));
    }
    LoadNextScene.Invoke();
}

void CV_GoogleConsent::OpenPrivacyPolicy() {
    if (privacyUrl.empty()) {
        platform::Log::Warning(std::string(kPrefix) +
                               "the privacy-policy address is empty: nothing is opened");
        return;
    }
    platform::Application::OpenURL(privacyUrl);
}

void CV_GoogleConsent::ButtonPrivacyPressed() {
    platform::Log::Message("Showing privacy options form.");
    if (!TCFuser) {
        OpenPrivacyPolicy();
        return;
    }
    ConsentForm::ShowPrivacyOptionsForm([](std::optional<FormError> error) {
        if (!error) {
            return;
        }
        // The form answers on the SDK's thread; the log switch and the browser belong to the main one.
        vora::MainThreadDispatcher::Enqueue([message = error->Message] {
            Debug(kPrefix, "ERROR: showing privacy options form with error: " + message);
            OpenPrivacyPolicy();
        });
    });
}

}  // namespace cv
