#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdk/FailureSwitches.h"

namespace platform::sdk {
class SimulatedSdk;
}

// The consent SDK, simulated. Its setting "sdk.ump" decides where the player seems to be:
//   "geography": "other"   (default) no form; privacy options NotRequired;
//                "eea"     the consent form card ("Consent" / "Do not consent") until consent is obtained;
//                          privacy options Required;
//                "unknown" no form; privacy options Unknown.
// Other knobs: latency.min/max, failures.<call>, form.autoAnswerSeconds, form.autoChoice.
// A scripted outcome of "Update" or of "LoadAndShowConsentFormIfRequired" (when no form shows) with the
// answer {"repeat": true} calls the callback twice.
// Obtained consent is kept in the data-folder file kFileName, so the form shows once per player. Every
// answer comes on the SDK's own thread.
namespace platform::sdk::ump {

enum class PrivacyOptionsRequirementStatus { Unknown, NotRequired, Required };
enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

std::string_view ToString(PrivacyOptionsRequirementStatus status);
std::string_view ToString(ConsentStatus status);

struct FormError {
    int ErrorCode = 0;
    std::string Message;
};

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
};

// nullopt: the call succeeded.
using ConsentCallback = std::function<void(std::optional<FormError>)>;

enum class UmpCall { Update, LoadAndShowConsentFormIfRequired, ShowPrivacyOptionsForm };

class ConsentInformation {
public:
    static constexpr std::string_view kFileName = "ump_consent.json";

    // Refreshes what the SDK knows of the player: geography and obtained consent. Fails while offline
    // (SetOnlineCheck), when switched to fail, or as scripted ("Update").
    static void Update(const ConsentRequestParameters& parameters, ConsentCallback onUpdated);
    // Unknown until an update succeeded.
    static ::platform::sdk::ump::PrivacyOptionsRequirementStatus PrivacyOptionsRequirementStatus();
    static ::platform::sdk::ump::ConsentStatus ConsentStatus();

    // What the consent update asks to know whether the device is online; nullptr (the default): online.
    static void SetOnlineCheck(std::function<bool()> isOnline);

    static SimulatedSdk& simulation();
    static FailureSwitches<UmpCall>& failures();
    // Forgets the run's state, scripts, failures and the online check; the file is left as it is.
    static void Reset();

    ConsentInformation() = delete;
};

class ConsentForm {
public:
    static constexpr std::string_view kConsentLabel = "Consent";
    static constexpr std::string_view kDoNotConsentLabel = "Do not consent";

    // Shows the consent form card when the last update found consent required and not yet obtained, and
    // answers once it is answered (either button obtains consent); otherwise answers at once.
    static void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed);
    // Shows the privacy options card (the same two buttons); fails unless privacy options are Required.
    static void ShowPrivacyOptionsForm(ConsentCallback onDismissed);

    ConsentForm() = delete;
};

}  // namespace platform::sdk::ump
