#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/sdk/android/MessageReceivers.h"

namespace cv {

// The terms step of the first start: the native terms popup, shown through the Java bridge, for a
// player outside the consent regime, then the next scene through the CV_GoogleConsent on the same
// object.
//
// From its wake to its end it receives the popup's "OnDialogClosed" under the name that the bridge
// sends it to (the bridge's setting "terms.receiver"). The answer comes on the bridge's thread and is
// heard once, and only while a popup is up; any other answer is warned about and ignored. A popup call
// that fails is an error: the flow goes on to the next scene without storing the marker, so the next
// launch shows the terms again.
class CV_TermsAndConditionPopupManager : public platform::Component {
public:
    static constexpr std::string_view KEY_TERMSACCEPTED = "CV_consentAlreadyGiven";
    static constexpr std::string_view kPrefix = "CV_GoogleConsent:Terms ad Conditions Manager: ";

    CV_TermsAndConditionPopupManager();
    ~CV_TermsAndConditionPopupManager() override;

    void Awake() override;
    void OnDestroy() override;

    // Shows the popup unless the start-up finished before or this is the editor, from a queued
    // action. Main thread.
    void OnRequest_TermsAndConditionPopup();
    // The popup's answer (its text is not read). Any thread, while the component lives.
    void OnDialogClosed(const std::string& result);

private:
    struct Popup;

    // An answer of the popup, on whatever thread it came.
    static void Heard(const std::shared_ptr<Popup>& popup);
    void ShowPopupNow();
    void ChooseNextScene();

    std::shared_ptr<Popup> popup_;
    platform::sdk::MessageReceiver receiver_;
};

}  // namespace cv
