#include "platform/sdk/ump/Ump.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/core/EnumText.h"
#include "platform/core/ResetRegistry.h"
#include "platform/log/Log.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/storage/Application.h"
#include "platform/storage/BoundedJson.h"
#include "platform/storage/Files.h"
#include "platform/storage/UnsavedFiles.h"

namespace platform::sdk::ump {
namespace {

constexpr auto kRequirementText = MakeEnumText<PrivacyOptionsRequirementStatus>({
    {PrivacyOptionsRequirementStatus::Unknown, "Unknown"},
    {PrivacyOptionsRequirementStatus::NotRequired, "NotRequired"},
    {PrivacyOptionsRequirementStatus::Required, "Required"},
});
// These texts are recorded, and "Obtained" is also written to the consent file and compared on
// loading. Changing that text would make files already saved read as not obtained.
constexpr auto kConsentText = MakeEnumText<ConsentStatus>({
    {ConsentStatus::Unknown, "Unknown"},
    {ConsentStatus::NotRequired, "NotRequired"},
    {ConsentStatus::Required, "Required"},
    {ConsentStatus::Obtained, "Obtained"},
});

enum class Geography { Other, Eea, Unknown };
constexpr auto kGeographyText = MakeEnumText<Geography>({
    {Geography::Other, "other"},
    {Geography::Eea, "eea"},
    {Geography::Unknown, "unknown"},
});

// Error codes as the form reports them.
constexpr int kInternalError = 1;
// Only a failed online check gives this code; injected and scripted failures report
// `kInternalError`.
constexpr int kNetworkError = 2;
// The call came at the wrong time: no update yet, a form already open, or privacy options that are
// not required.
constexpr int kInvalidOperation = 3;

// Returns an empty string when the value is accepted, otherwise what would have been. `Update`
// reads the setting as a string, so anything else has to be refused here.
std::string CheckGeography(const nlohmann::json& value) {
    if (value.is_string() && kGeographyText.FromText(value.get<std::string>())) {
        return {};
    }
    return "one of \"other\", \"eea\", \"unknown\"";
}

// The self-answer presses a button by its label, so only the exact labels on the form will do;
// "consent" in lower case is refused.
std::string CheckChoice(const nlohmann::json& value) {
    if (value == ConsentForm::kConsentLabel || value == ConsentForm::kDoNotConsentLabel) {
        return {};
    }
    return "\"Consent\" or \"Do not consent\"";
}

// A scripted {"repeat": true} makes the call's callback run twice, as a faulty SDK build might.
bool AnswersTwice(const Outcome& outcome) {
    return outcome.answer.is_object() && outcome.answer.value("repeat", false);
}

// Consent state and the calls that change it. `mutex_` guards the status fields, `formOpen_` and
// `online_`; it is not recursive, and `consent()` and `requirement()` lock it themselves, so
// neither may be called with it held. Callbacks run without it and may call back in.
class UmpSdk final : public SimulatedSdk {
public:
    UmpSdk()
        : SimulatedSdk("ump", [](SdkBehaviour& b) {
              b.Latency(0.2, 0.6)
                  .Structure("geography", "other", CheckGeography)
                  .FailureRate("Update")
                  .FailureRate("LoadAndShowConsentFormIfRequired")
                  .FailureRate("ShowPrivacyOptionsForm")
                  .Number("form.autoAnswerSeconds", 2.0, 0.0, 600.0)
                  .Structure("form.autoChoice", std::string(ConsentForm::kConsentLabel), CheckChoice);
          }) {}

    void Update(ConsentCallback done);
    void LoadAndShow(ConsentCallback done);
    void ShowPrivacyOptions(ConsentCallback done);
    PrivacyOptionsRequirementStatus requirement() const {
        std::lock_guard lock(mutex_);
        return requirement_;
    }
    ConsentStatus consent() const {
        std::lock_guard lock(mutex_);
        return consent_;
    }
    void SetOnlineCheck(std::function<bool()> check) {
        std::lock_guard lock(mutex_);
        online_ = std::move(check);
    }
    FailureSwitches<UmpCall>& failures() { return failures_; }
    void Reset();

private:
    // An answer that a Reset in between drops, as a new run would never hear it.
    void Later(double delay, std::function<void()> answer);
    // Whether the file says consent was obtained; a damaged file is set aside and reads as nothing.
    bool LoadObtained();
    void SaveObtained(const std::string& choice);
    void ShowForm(std::string_view call, std::string title, ConsentCallback done);

    // Looked at before the outcome from `Decide`, so a failure switched on here wins over a
    // scripted one.
    FailureSwitches<UmpCall> failures_;
    std::atomic<std::uint64_t> generation_{0};
    mutable std::mutex mutex_;
    PrivacyOptionsRequirementStatus requirement_ = PrivacyOptionsRequirementStatus::Unknown;
    ConsentStatus consent_ = ConsentStatus::Unknown;
    // Set by the first successful `Update` and cleared only by `Reset`; a later failing update
    // leaves it and both statuses as they were.
    bool updated_ = false;
    // Claimed when a form call is accepted, before its latency, so a second call is refused while
    // the first form is still loading. Both kinds of form share it.
    bool formOpen_ = false;
    // May be empty, which counts as online.
    std::function<bool()> online_;
};

UmpSdk& Sdk() {
    static auto* sdk = new UmpSdk();  // never destroyed: SDK threads may outlive statics
    return *sdk;
}

// Empty when there is no data folder; consent is then neither loaded nor saved.
std::string FilePath() {
    const std::string folder = Application::persistentDataPath();
    return folder.empty() ? std::string() : Files::Join(folder, ConsentInformation::kFileName);
}

void UmpSdk::Later(double delay, std::function<void()> answer) {
    const std::uint64_t generation = generation_.load();
    Answer(delay, [this, generation, answer = std::move(answer)] {
        if (generation_.load() == generation) {
            answer();
        }
    });
}

// {"consent": "Obtained"} gives true. Another string there, such as "Required", gives false and
// leaves the file alone. Text that does not parse, or a "consent" that is absent or not a string,
// counts as damage. The saved "choice" is not looked at.
bool UmpSdk::LoadObtained() {
    const std::string path = FilePath();
    if (path.empty()) {
        return false;
    }
    Files::RemoveLeftoverTemporaries(path);
    std::string error;
    const auto text = Files::Read(path, &error);
    if (!text) {
        if (!Files::IsMissingError(error)) {
            Log::Warning("UMP: " + path + " cannot be read (" + error + "); consent not obtained");
        }
        return false;
    }
    const auto document = BoundedJson::Parse(*text);
    if (document && document->is_object() && document->contains("consent") &&
        (*document)["consent"].is_string()) {
        return (*document)["consent"] == kConsentText.ToText(ConsentStatus::Obtained);
    }
    // Set aside so that the warning comes once and what it held can still be looked at.
    std::string asideError;
    const auto aside = Files::SetAside(path, &asideError);
    Log::Warning("UMP: " + path + " is damaged; " +
                 (aside ? "set aside as " + *aside : "it could not be set aside (" + asideError + ")") +
                 "; consent not obtained");
    return false;
}

void UmpSdk::SaveObtained(const std::string& choice) {
    const std::string path = FilePath();
    if (path.empty()) {
        return;
    }
    const nlohmann::ordered_json document = {{"consent", kConsentText.ToText(ConsentStatus::Obtained)},
                                             {"choice", choice}};
    std::string error;
    const bool written = Files::WriteAtomic(path, document.dump(), &error);
    UnsavedFiles::Note(path, !written);
    if (!written) {
        Log::Warning("UMP: " + path + " cannot be written (" + error + ")");
    }
}

void UmpSdk::Update(ConsentCallback done) {
    const auto failure = failures_.Failure(UmpCall::Update);
    std::function<bool()> online;
    {
        std::lock_guard lock(mutex_);
        online = online_;
    }
    Outcome outcome = Decide("Update");
    std::optional<FormError> error;
    if (failure) {
        error = FormError{kInternalError, *failure};
    } else if (online && !online()) {
        error = FormError{kNetworkError, "Error making request: the device is offline"};
    } else if (!outcome.error.empty()) {
        error = FormError{kInternalError, outcome.error};
    }
    const auto geography = kGeographyText.FromText(behaviour().GetStructure("geography").get<std::string>())
                               .value_or(Geography::Other);
    Record("Update", {{"geography", kGeographyText.ToText(geography)}});
    const double latency = outcome.latency.value_or(DrawLatency());
    const bool repeat = AnswersTwice(outcome);
    Later(latency, [this, geography, error, repeat, done = std::move(done)] {
        if (!error) {
            // The stored consent is read wherever the player seems to be, so a damaged file is found
            // at the first update of any launch; only the consent regime uses what it says.
            const bool stored = LoadObtained();
            const bool obtained = geography == Geography::Eea && stored;
            std::lock_guard lock(mutex_);
            updated_ = true;
            switch (geography) {
                case Geography::Other:
                    requirement_ = PrivacyOptionsRequirementStatus::NotRequired;
                    consent_ = ConsentStatus::NotRequired;
                    break;
                case Geography::Eea:
                    requirement_ = PrivacyOptionsRequirementStatus::Required;
                    consent_ = obtained ? ConsentStatus::Obtained : ConsentStatus::Required;
                    break;
                case Geography::Unknown:
                    requirement_ = PrivacyOptionsRequirementStatus::Unknown;
                    consent_ = ConsentStatus::Unknown;
                    break;
            }
        }
        Record("OnConsentInfoUpdated",
               {{"consentStatus", kConsentText.ToText(consent())},
                {"privacyOptions", kRequirementText.ToText(requirement())}},
               error ? std::string_view(error->Message) : std::string_view{});
        if (done) {
            done(error);
            if (repeat) {
                done(error);
            }
        }
    });
}

// Puts up the prompt and returns; the rest happens on the button press. The caller must already
// have set `formOpen_`, which is cleared on dismissal. `call` is just the form's name in the
// records.
void UmpSdk::ShowForm(std::string_view call, std::string title, ConsentCallback done) {
    // Taken when the form appears, not when it is tapped. Using `Later` inside the tap would read
    // the generation too late, and a form left from before a reset could then change the new run's
    // consent.
    const std::uint64_t generation = generation_.load();
    auto prompt = std::make_shared<SdkPrompt>(
        name(), std::move(title),
        std::vector<std::string>{"We and our partners use data", "to show you ads that fit you."},
        std::vector<SdkPrompt::Link>{},
        std::vector<std::string>{std::string(ConsentForm::kDoNotConsentLabel),
                                 std::string(ConsentForm::kConsentLabel)},
        [this, generation, call = std::string(call), done = std::move(done)](const std::string& button) {
            // The player may tap on the main thread; the SDK answers on its own.
            Answer(0.0, [this, generation, call, button, done] {
                if (generation_.load() != generation) {
                    return;
                }
                // Saved before the status changes and before the callback runs, so that whoever
                // hears of the consent can count on the write having been tried.
                SaveObtained(button);
                {
                    std::lock_guard lock(mutex_);
                    formOpen_ = false;
                    // Also after "Do not consent", so `LoadAndShow` will not ask this player
                    // again.
                    consent_ = ConsentStatus::Obtained;
                }
                Record("FormDismissed", {{"form", call}, {"choice", button}});
                if (done) {
                    done(std::nullopt);
                }
            });
        });
    SdkPrompts::Show(prompt);
    Record("FormShown", {{"form", std::string(call)}});
    if (SdkPrompts::autoAnswer()) {
        const std::string choice = behaviour().GetStructure("form.autoChoice").get<std::string>();
        // Presses the button on the prompt itself, so a self-answer takes the same path as the
        // player's tap. The captured pointer keeps the prompt alive until then.
        Later(behaviour().GetNumber("form.autoAnswerSeconds"), [prompt, choice] { prompt->Tap(choice); });
    }
}

void UmpSdk::LoadAndShow(ConsentCallback done) {
    const auto failure = failures_.Failure(UmpCall::LoadAndShowConsentFormIfRequired);
    Outcome outcome = Decide("LoadAndShowConsentFormIfRequired");
    std::optional<FormError> error;
    bool show = false;
    {
        std::lock_guard lock(mutex_);
        if (failure) {
            error = FormError{kInternalError, *failure};
        } else if (!outcome.error.empty()) {
            error = FormError{kInternalError, outcome.error};
        } else if (!updated_) {
            error = FormError{kInvalidOperation, "Consent information is not updated yet"};
        } else if (formOpen_) {
            error = FormError{kInvalidOperation, "A consent form is already shown"};
        } else if (consent_ == ConsentStatus::Required) {
            show = formOpen_ = true;
        }
    }
    Record("LoadAndShowConsentFormIfRequired", {{"shows", show}},
           error ? std::string_view(error->Message) : std::string_view{});
    const double latency = outcome.latency.value_or(DrawLatency());
    if (show) {
        const std::uint64_t generation = generation_.load();
        Answer(latency, [this, generation, done = std::move(done)] {
            if (generation_.load() == generation) {
                ShowForm("ConsentForm", "Your privacy", done);
            }
        });
        return;
    }
    const bool repeat = AnswersTwice(outcome);
    Later(latency, [this, error, repeat, done = std::move(done)] {
        Record("FormDismissed", {{"form", "ConsentForm"}, {"shown", false}},
               error ? std::string_view(error->Message) : std::string_view{});
        if (done) {
            done(error);
            if (repeat) {
                done(error);
            }
        }
    });
}

// Ends in either a form or an error, unlike `LoadAndShow`, which can finish quietly. Consent
// already obtained is no obstacle, and a new choice overwrites the saved one. There is no test for
// a missing update, because the requirement is still `Unknown` then and is refused as not
// required.
void UmpSdk::ShowPrivacyOptions(ConsentCallback done) {
    const auto failure = failures_.Failure(UmpCall::ShowPrivacyOptionsForm);
    Outcome outcome = Decide("ShowPrivacyOptionsForm");
    std::optional<FormError> error;
    {
        std::lock_guard lock(mutex_);
        if (failure) {
            error = FormError{kInternalError, *failure};
        } else if (!outcome.error.empty()) {
            error = FormError{kInternalError, outcome.error};
        } else if (requirement_ != PrivacyOptionsRequirementStatus::Required) {
            error = FormError{kInvalidOperation, "Privacy options form is not required"};
        } else if (formOpen_) {
            error = FormError{kInvalidOperation, "A consent form is already shown"};
        } else {
            formOpen_ = true;
        }
    }
    Record("ShowPrivacyOptionsForm", nlohmann::ordered_json::object(),
           error ? std::string_view(error->Message) : std::string_view{});
    const double latency = outcome.latency.value_or(DrawLatency());
    if (error) {
        // Answered after the latency like a success, so the callback does not run inside the call.
        Later(latency, [error, done = std::move(done)] {
            if (done) {
                done(error);
            }
        });
        return;
    }
    const std::uint64_t generation = generation_.load();
    Answer(latency, [this, generation, done = std::move(done)] {
        if (generation_.load() == generation) {
            ShowForm("PrivacyOptionsForm", "Privacy options", done);
        }
    });
}

// The generation goes up first, so that answers and taps from before no longer count while the
// rest is cleared. The consent file stays, and the online check has to be set again.
void UmpSdk::Reset() {
    generation_.fetch_add(1);
    ClearScript();
    failures_.Reset();
    std::lock_guard lock(mutex_);
    requirement_ = PrivacyOptionsRequirementStatus::Unknown;
    consent_ = ConsentStatus::Unknown;
    updated_ = false;
    formOpen_ = false;
    online_ = nullptr;
}

}  // namespace

std::string_view ToString(PrivacyOptionsRequirementStatus status) {
    return kRequirementText.ToText(status);
}

std::string_view ToString(ConsentStatus status) {
    return kConsentText.ToText(status);
}

void ConsentInformation::Update(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) {
    (void)parameters;  // the simulation treats every player alike
    Sdk().Update(std::move(onUpdated));
}

// The return type is looked up in the namespace and names the enum; inside the class the same word
// means this method. The value is `Unknown` until an update succeeds.
PrivacyOptionsRequirementStatus ConsentInformation::PrivacyOptionsRequirementStatus() {
    return Sdk().requirement();
}

ConsentStatus ConsentInformation::ConsentStatus() {
    return Sdk().consent();
}

void ConsentInformation::SetOnlineCheck(std::function<bool()> isOnline) {
    Sdk().SetOnlineCheck(std::move(isOnline));
}

SimulatedSdk& ConsentInformation::simulation() {
    return Sdk();
}

// Failures by call, separate from the scripted outcomes and rates that `simulation()` gives access
// to.
FailureSwitches<UmpCall>& ConsentInformation::failures() {
    return Sdk().failures();
}

void ConsentInformation::Reset() {
    Sdk().Reset();
}

// `onDismissed` may be empty. It runs on the SDK's thread, so a caller that touches main-thread
// state has to hand over itself.
void ConsentForm::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    Sdk().LoadAndShow(std::move(onDismissed));
}

void ConsentForm::ShowPrivacyOptionsForm(ConsentCallback onDismissed) {
    Sdk().ShowPrivacyOptions(std::move(onDismissed));
}

namespace {
// Registers the reset during static initialisation; the value is not read.
[[maybe_unused]] const bool kResetRegistered =
    ResetRegistry::Add("ConsentInformation", [] { ConsentInformation::Reset(); });
}  // namespace

}  // namespace platform::sdk::ump
