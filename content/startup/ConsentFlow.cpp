#include "content/startup/ConsentFlow.h"

#include <utility>

#include "content/AssetDatabase.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/net/Network.h"
#include "platform/sdk/ump/Ump.h"
#include "services/CV_GoogleConsent.h"
#include "services/CV_TermsAndConditionPopupManager.h"

namespace content {

void AddConsentFlow(AssetDatabase& db, platform::GameObject& object, std::function<void()> loadNextScene) {
    // The console of the program shows warnings and errors only.
    cv::CV_GoogleConsent::debugON = false;
    db.meta.privacyOptions.ApplyLinks();
    // An offline device cannot refresh its consent information, as on a phone.
    platform::sdk::ump::ConsentInformation::SetOnlineCheck([] {
        return platform::sdk::net::Reachability() != platform::sdk::net::NetworkReachability::NotReachable;
    });

    // The fields are set before the components wake.
    platform::BuildScope scope;
    auto& consent = object.AddComponent<cv::CV_GoogleConsent>();
    consent.delayToShowpopup = kDelayToShowConsentPopup;
    if (loadNextScene) {
        consent.LoadNextScene.AddListener(std::move(loadNextScene));
    }
    object.AddComponent<cv::CV_TermsAndConditionPopupManager>();
}

}  // namespace content
