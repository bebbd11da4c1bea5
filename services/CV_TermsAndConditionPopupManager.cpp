#include "services/CV_TermsAndConditionPopupManager.h"

#include <atomic>
#include <exception>
#include <utility>

#include "mediation/MainThreadDispatcher.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/log/Log.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/android/AndroidJava.h"
#include "platform/storage/Application.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/CV_GoogleConsent.h"

namespace cv {

using platform::sdk::android::AndroidBridge;
using platform::sdk::android::AndroidJavaClass;
using platform::sdk::android::AndroidJavaObject;

// What the popup's answer reaches: it comes on the bridge's thread and may outlive the component,
// so the handle is read only in main-thread actions.
struct CV_TermsAndConditionPopupManager::Popup {
    platform::Ref<CV_TermsAndConditionPopupManager> self;
    std::atomic<bool> open{false};
    std::atomic<bool> answered{false};
};

namespace {

void Debug(std::string_view text) {
    CV_GoogleConsent::Debug(CV_TermsAndConditionPopupManager::kPrefix, text);
}

void Warn(std::string_view text) {
    platform::Log::Warning(std::string(CV_TermsAndConditionPopupManager::kPrefix) + std::string(text));
}

}  // namespace

void CV_TermsAndConditionPopupManager::Heard(const std::shared_ptr<Popup>& popup) {
    if (!popup->open.load()) {
        Warn("an answer came while no terms popup is up; ignored");
        return;
    }
    if (popup->answered.exchange(true)) {
        Warn("the terms popup answered a second time; ignored");
        return;
    }
    vora::MainThreadDispatcher::Enqueue([popup] {
        if (CV_TermsAndConditionPopupManager* self = popup->self.get()) {
            self->ChooseNextScene();
        }
    });
}

CV_TermsAndConditionPopupManager::CV_TermsAndConditionPopupManager() : popup_(std::make_shared<Popup>()) {
    popup_->self = platform::Ref<CV_TermsAndConditionPopupManager>(*this);
}

CV_TermsAndConditionPopupManager::~CV_TermsAndConditionPopupManager() = default;

void CV_TermsAndConditionPopupManager::Awake() {
    const std::string name =
        AndroidBridge::simulation().behaviour().GetStructure("terms.receiver").get<std::string>();
    receiver_ = platform::sdk::MessageReceiver(name, "OnDialogClosed",
                                               [popup = popup_](const std::string&) { Heard(popup); });
}

void CV_TermsAndConditionPopupManager::OnDestroy() {
    receiver_.Release();
}

void CV_TermsAndConditionPopupManager::OnDialogClosed(const std::string& result) {
    (void)result;  // the popup only says that it closed
    Heard(popup_);
}

void CV_TermsAndConditionPopupManager::OnRequest_TermsAndConditionPopup() {
    vora::MainThreadDispatcher::Enqueue([popup = popup_] {
        if (CV_TermsAndConditionPopupManager* self = popup->self.get()) {
            self->ShowPopupNow();
        }
    });
}

void CV_TermsAndConditionPopupManager::ShowPopupNow() {
    if (platform::PlayerPrefs::HasKey(KEY_TERMSACCEPTED) || platform::Application::isEditor()) {
        Debug("No need to show native popup for terms and conditions!!!");
        ChooseNextScene();
        return;
    }
    // Up before the call: the answer may come on the bridge's thread before the call returns.
    popup_->open.store(true);
    try {
        // Both class handles are released when they go, also when a call throws.
        const AndroidJavaClass player{std::string(platform::sdk::android::kPlayerClass)};
        const AndroidJavaObject activity = player.GetStaticObject("currentActivity");
        const AndroidJavaClass terms{platform::Application::identifier() +
                                     std::string(platform::sdk::android::kTermsClassSuffix)};
        terms.CallStatic("showPopup", activity, platform::Application::productName(),
                         CV_GoogleConsent::termsUrl, CV_GoogleConsent::privacyUrl);
    } catch (const std::exception& e) {
        popup_->open.store(false);
        platform::Log::Error(std::string(kPrefix) + "the terms popup could not be shown (" + e.what() +
                             "); the terms are asked again at the next launch");
        if (auto* consent = gameObject().GetComponent<CV_GoogleConsent>()) {
            consent->WithholdMarker();
        }
        ChooseNextScene();
    }
}

void CV_TermsAndConditionPopupManager::ChooseNextScene() {
    vora::MainThreadDispatcher::Enqueue([popup = popup_] {
        CV_TermsAndConditionPopupManager* self = popup->self.get();
        if (self == nullptr) {
            return;
        }
        const bool ios = !platform::Application::isEditor() &&
                         platform::Application::platform() == platform::RuntimePlatform::IOS;
        if (ios) {
            Debug("Load IDFA!!!");
            Warn("no advertising-identifier prompt in this build; going on to the next scene");
        } else {
            Debug("Load Next Scene!!!");
        }
        auto* consent = self->gameObject().GetComponent<CV_GoogleConsent>();
        if (consent == nullptr) {
            platform::Log::Error(std::string(kPrefix) +
                                 "no CV_GoogleConsent on this object: the start-up stops here");
            return;
        }
        consent->OnRequestNextScene();
    });
}

}  // namespace cv
