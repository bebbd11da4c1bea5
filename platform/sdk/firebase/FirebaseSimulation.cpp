#include "platform/sdk/firebase/FirebaseSimulation.h"

#include "platform/sdk/firebase/FirebaseApp.h"
#include "platform/sdk/firebase/FirebaseRemoteConfig.h"

namespace platform::sdk::firebase {

nlohmann::json DefaultServerValues() {
    return {{"VORA_sdks", "max,levelplay"},
            {"VORA_rv_sdks", "max,levelplay"},
            {"VORA_interstitial_sdks", "max,levelplay"},
            {"VORA_banner_sdk", "max"},
            {"VORA_interstitial_cooldown", 30}};
}

}  // namespace platform::sdk::firebase

namespace platform::sdk::firebase::detail {
namespace {

// Returns a description of the expected form, or an empty text when the value is accepted.
std::string CheckServerValues(const nlohmann::json& value) {
    if (!value.is_object()) {
        return "an object of remote values";
    }
    for (const auto& [key, v] : value.items()) {
        if (key.empty() || !(v.is_string() || v.is_number() || v.is_boolean())) {
            return "an object whose members are texts, numbers or booleans";
        }
    }
    return {};
}

std::string CheckStatus(const nlohmann::json& value) {
    if (!value.is_string() || !DependencyStatusFromText(value.get<std::string>())) {
        return "a dependency status name such as \"Available\"";
    }
    return {};
}

}  // namespace

FirebaseSimulation::FirebaseSimulation()
    : SimulatedSdk("firebase", [](SdkBehaviour& b) {
          for (const char* call : {"SetAnalyticsCollectionEnabled", "SetUserId", "SetUserProperty",
                                   "LogEvent", "SetDefaultsAsync", "FetchAsync", "ActivateAsync"}) {
              b.FailureRate(call);
          }
          b.Latency(0.05, 0.3)
              .Structure("dependencies.status", "Available", CheckStatus)
              .Structure("remoteConfig.serverValues", firebase::DefaultServerValues(), CheckServerValues);
      }) {}

FirebaseSimulation& FirebaseSimulation::Get() {
    static auto* sdk = new FirebaseSimulation();  // never destroyed: SDK threads may outlive statics
    return *sdk;
}

void FirebaseSimulation::AnswerLater(double delay, std::function<void()> answer) {
    const std::uint64_t generation = generation_.load();
    // An answer made in generation 0 is dropped once Forget has moved the counter to 1; its task
    // then never completes.
    Answer(delay, [this, generation, answer = std::move(answer)] {
        if (generation_.load() == generation) {
            answer();
        }
    });
}

double FirebaseSimulation::LatencyOf(const Outcome& outcome) {
    // Tests presence, not size: a scripted latency of 0 is used, not replaced by a drawn one.
    return outcome.latency ? *outcome.latency : DrawLatency();
}

}  // namespace platform::sdk::firebase::detail
