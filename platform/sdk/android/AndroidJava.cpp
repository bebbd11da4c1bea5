/*
 * Answers the engine's Java calls without a Java machine. A caller opens the player class for its
 * activity, then opens the terms class and calls showPopup with that activity; the name and
 * arguments are checked before BridgeSdk::ShowPopup schedules a prompt. Acceptance travels back
 * through the SDK's thread to MessageReceivers. All classes share one BridgeSdk, which records
 * calls, injects failures and counts open handles. Its generation number ties delayed work to the
 * run that started it, so nothing scheduled before a Reset acts after it.
 */
#include "platform/sdk/android/AndroidJava.h"

#include <atomic>
#include <memory>
#include <stdexcept>

#include "platform/core/ResetRegistry.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/android/MessageReceivers.h"
#include "platform/storage/Application.h"

namespace platform::sdk::android {
namespace {

constexpr std::string_view kActivityClass = "android.app.Activity";

// Built anew on each call, so it follows the current identifier: "com.example.app" gives
// "com.example.app.TermsAndConditionPopUp".
std::string TermsClass() {
    return Application::identifier() + std::string(kTermsClassSuffix);
}

// An empty result accepts the value; otherwise the text says what was expected.
std::string CheckReceiver(const nlohmann::json& value) {
    if (value.is_string() && !value.get<std::string>().empty()) {
        return {};
    }
    return "an object's name";
}

class BridgeSdk final : public SimulatedSdk {
public:
    BridgeSdk()
        : SimulatedSdk("android", [](SdkBehaviour& b) {
              b.Latency(0.1, 0.3)
                  .FailureRate("showPopup")
                  .Structure("terms.receiver", "CV_GoogleConsent", CheckReceiver)
                  .Number("terms.autoAnswerSeconds", 2.0, 0.0, 600.0);
          }) {}

    FailureSwitches<BridgeCall>& failures() { return failures_; }
    // Atomic because handles may be opened and released on different threads.
    std::atomic<int> openHandles{0};

    // The failure is fetched once and recorded before the throw, so a failed call appears in the
    // record with its error.
    void ThrowIfSwitched(BridgeCall call, std::string_view name, nlohmann::ordered_json args) {
        const auto failure = failures_.Failure(call);
        Record(name, std::move(args), failure ? std::string_view(*failure) : std::string_view{});
        if (failure) {
            throw std::runtime_error(*failure);
        }
    }

    void ShowPopup(const std::string& productName, const std::string& termsUrl,
                   const std::string& privacyUrl);

    void Reset() {
        // Work already queued is not cancelled; it finds that its captured generation no longer
        // matches and returns without effect.
        generation_.fetch_add(1);
        ClearScript();
        failures_.Reset();
        openHandles.store(0);
    }

private:
    FailureSwitches<BridgeCall> failures_;
    std::atomic<std::uint64_t> generation_{0};
};

BridgeSdk& Sdk() {
    static auto* sdk = new BridgeSdk();  // never destroyed: SDK threads may outlive statics
    return *sdk;
}

void BridgeSdk::ShowPopup(const std::string& productName, const std::string& termsUrl,
                          const std::string& privacyUrl) {
    Outcome outcome = Decide("showPopup");
    Record("showPopup", {{"productName", productName}, {"termsUrl", termsUrl}, {"privacyUrl", privacyUrl}},
           outcome.error);
    if (!outcome.error.empty()) {
        throw std::runtime_error(outcome.error);
    }
    // Captured at the call, like the receiver below, so a later change of the setting does not
    // redirect the answer of a popup already requested.
    const std::uint64_t generation = generation_.load();
    const std::string receiver = behaviour().GetStructure("terms.receiver").get<std::string>();
    auto prompt = std::make_shared<SdkPrompt>(
        name(), productName, std::vector<std::string>{"Terms and conditions", "Please read and accept them."},
        std::vector<SdkPrompt::Link>{{"Terms of service", termsUrl}, {"Privacy policy", privacyUrl}},
        std::vector<std::string>{std::string(kAcceptLabel)},
        [this, generation, receiver](const std::string& button) {
            // The popup's answer comes on the bridge's thread, whoever tapped.
            Answer(0.0, [this, generation, receiver, button] {
                // Checked again on the SDK thread, since a Reset may fall between the tap and this
                // step.
                if (generation_.load() != generation) {
                    return;
                }
                Record("OnDialogClosed", {{"receiver", receiver}, {"result", button}});
                MessageReceivers::Send(receiver, "OnDialogClosed", button);
            });
        });
    // A scripted latency wins over the drawn one, though DrawLatency runs either way because
    // value_or evaluates its argument first.
    const double latency = outcome.latency.value_or(DrawLatency());
    // The self-answer setting and its delay are fixed at the call; changing them while the dialog
    // is still pending does not affect it.
    const bool selfAnswer = SdkPrompts::autoAnswer();
    const double autoSeconds = behaviour().GetNumber("terms.autoAnswerSeconds");
    // The dialog comes up a moment after the call, as a native one does.
    Answer(latency, [this, generation, prompt, selfAnswer, autoSeconds] {
        if (generation_.load() != generation) {
            return;
        }
        SdkPrompts::Show(prompt);
        Record("PopupShown", {{"productName", prompt->title()}});
        if (selfAnswer) {
            // Queued only once the prompt is up, so the delays add: with a latency of 0.2 and 2.0
            // seconds to answer, the tap comes about 2.2 seconds after the call. If the player was
            // quicker, this Tap returns false and no second answer is sent.
            Answer(autoSeconds, [this, generation, prompt] {
                if (generation_.load() == generation) {
                    prompt->Tap(kAcceptLabel);
                }
            });
        }
    });
}

bool IsKnownClass(const std::string& name) {
    return name == kPlayerClass || name == TermsClass();
}

}  // namespace

AndroidJavaClass::AndroidJavaClass(std::string className) : className_(std::move(className)) {
    // Comes before the name check, so an attempt to open an unknown class is recorded too.
    Sdk().ThrowIfSwitched(BridgeCall::FindClass, "FindClass", {{"class", className_}});
    if (!IsKnownClass(className_)) {
        throw std::runtime_error("java.lang.ClassNotFoundException: " + className_);
    }
    // Counted last: a constructor that throws runs no destructor, so counting any earlier would
    // leave a handle that is never released.
    Sdk().openHandles.fetch_add(1);
}

AndroidJavaClass::~AndroidJavaClass() {
    Dispose();
}

void AndroidJavaClass::Dispose() {
    // The flag makes a second call harmless, so an explicit Dispose followed by the destructor
    // lowers the count once.
    if (!disposed_) {
        disposed_ = true;
        Sdk().openHandles.fetch_sub(1);
    }
}

void AndroidJavaClass::CheckUsable(std::string_view what) const {
    if (disposed_) {
        throw std::runtime_error("AndroidJavaClass " + className_ + " is disposed: " + std::string(what));
    }
}

AndroidJavaObject AndroidJavaClass::GetStaticObject(std::string_view field) const {
    // A disposed class throws here, before the call is recorded or a switched failure is
    // consulted.
    CheckUsable(field);
    Sdk().ThrowIfSwitched(BridgeCall::GetStatic, "GetStatic", {{"class", className_}, {"field", field}});
    if (className_ == kPlayerClass && field == "currentActivity") {
        return AndroidJavaObject(std::string(kActivityClass));
    }
    throw std::runtime_error("java.lang.NoSuchFieldError: " + className_ + "." + std::string(field));
}

void AndroidJavaClass::CallStaticWithArgs(std::string_view method, std::vector<JavaValue> args) const {
    CheckUsable(method);
    Sdk().ThrowIfSwitched(BridgeCall::CallStatic, "CallStatic",
                          {{"class", className_}, {"method", method}, {"arguments", args.size()}});
    // The size test comes first so that the indexing stays in range, and each std::get follows its
    // type test. An activity that was disposed has an empty class name and does not fit.
    const bool fits = args.size() == 4 && std::holds_alternative<AndroidJavaObject>(args[0]) &&
                      std::get<AndroidJavaObject>(args[0]).className() == kActivityClass &&
                      std::holds_alternative<std::string>(args[1]) &&
                      std::holds_alternative<std::string>(args[2]) &&
                      std::holds_alternative<std::string>(args[3]);
    // A wrong class or method is reported ahead of wrong arguments, so the message about arguments
    // appears only for the real showPopup.
    if (className_ != TermsClass() || method != "showPopup") {
        throw std::runtime_error("java.lang.NoSuchMethodError: " + className_ + "." + std::string(method));
    }
    if (!fits) {
        throw std::runtime_error(
            "java.lang.NoSuchMethodError: " + className_ +
            ".showPopup(Activity, String, String, String) does not take these arguments");
    }
    // Can still throw, when the behaviour decides that showPopup fails; that is separate from the
    // CallStatic switch and gets its own record.
    Sdk().ShowPopup(std::get<std::string>(args[1]), std::get<std::string>(args[2]),
                    std::get<std::string>(args[3]));
}

int AndroidBridge::openClassHandles() {
    return Sdk().openHandles.load();
}

SimulatedSdk& AndroidBridge::simulation() {
    return Sdk();
}

FailureSwitches<BridgeCall>& AndroidBridge::failures() {
    return Sdk().failures();
}

void AndroidBridge::Reset() {
    Sdk().Reset();
}

namespace {
[[maybe_unused]] const bool kResetRegistered =
    ResetRegistry::Add("AndroidBridge", [] { AndroidBridge::Reset(); });
}  // namespace

}  // namespace platform::sdk::android
