#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/SceneEvent.h"
#include "platform/core/Component.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/ump/Ump.h"

namespace cv {

// The first scene's consent step. Before its first frame it asks the consent SDK for an update (at
// once when the start-up finished once before, else after `delayToShowpopup` seconds of real time),
// shows the consent form when the SDK requires it, and decides whether the player is in the consent
// regime (privacy options Required or Unknown). A player in the regime goes on to the next scene; one
// outside it goes through the terms popup of the CV_TermsAndConditionPopupManager on the same object,
// which calls OnRequestNextScene when it is done.
//
// A consent SDK error (update or form) leaves TCFuser false, so the terms flow runs as for a player
// outside the regime, but sets vora::Status::TCF: the ad SDKs are then not told that the player
// consented, since nobody asked.
//
// Every step after the SDK's answers runs as an action queued on the main-thread dispatcher; the
// statics are main thread only. Each SDK answer is heard once per launch and LoadNextScene fires
// once: a repeat is warned about and ignored.
class CV_GoogleConsent : public platform::Component {
public:
    static constexpr std::string_view KEY_TERMSACCEPTED = "CV_consentAlreadyGiven";
    static constexpr std::string_view kPrefix = "CV_GoogleConsent: ";

    // Debug lines outside the editor.
    static inline bool debugON = false;
    // Seconds of real time before the consent request while the start-up has never finished.
    float delayToShowpopup = 0.0f;
    // The addresses the privacy button and the terms popup open; the content sets them from its
    // settings. An empty one opens nothing.
    static inline std::string privacyUrl;
    static inline std::string termsUrl;
    // The player is in the consent regime, as this launch's consent SDK answers decided.
    static inline bool TCFuser = false;
    // The start-up screen is done.
    platform::SceneEvent<> LoadNextScene;

    CV_GoogleConsent();
    ~CV_GoogleConsent() override;

    void Start() override;

    // The settings panel's privacy button: the privacy-options form for a player in the consent
    // regime (the privacy-policy address when the form fails), else the privacy-policy address.
    static void ButtonPrivacyPressed();

    // The end of the start-up flow: stores the marker of a finished start-up (unless withheld) and
    // fires LoadNextScene, from a queued action. Main thread.
    void OnRequestNextScene();
    // The terms could not be put to the player: this launch ends without the marker, so that the next
    // launch asks again. Main thread.
    void WithholdMarker() { markerWithheld_ = true; }

    // A debug line, in the editor or while debugON is on. Main thread.
    static void Debug(std::string_view prefix, std::string_view text);

private:
    struct Flow;

    void RequestConsent();
    void OnUpdated(const std::optional<platform::sdk::ump::FormError>& error);
    void OnFormDismissed(const std::optional<platform::sdk::ump::FormError>& error);
    void ChooseNextStep();
    void RequestNextSceneNow();
    static void OpenPrivacyPolicy();

    std::shared_ptr<Flow> flow_;
    bool markerWithheld_ = false;
    bool nextSceneRequested_ = false;

    static inline const bool resetRegistered_ = platform::ResetRegistry::Add("CV_GoogleConsent", [] {
        debugON = false;
        privacyUrl.clear();
        termsUrl.clear();
        TCFuser = false;
    });
};

}  // namespace cv
