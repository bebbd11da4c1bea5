#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/sdk/FailureSwitches.h"

namespace platform::sdk {
class SimulatedSdk;
}

namespace platform::sdk::firebase {

// One named value of an analytics event.
struct Parameter {
    template <std::integral I>
    Parameter(std::string n, I v) : name(std::move(n)), value(static_cast<std::int64_t>(v)) {}
    Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}

    std::string name;
    std::variant<std::int64_t, double, std::string> value;
};

// Simulated Firebase Analytics. Every call is recorded in the SDK event log under "firebase"; a logged
// event carries whether collection was on (events logged while it is off are not collected, as with the
// real service). A call kind switched to fail records the call with its error and throws
// std::runtime_error; so does a call that its script or its settings' failure chance makes fail.
// Callable from any thread.
class FirebaseAnalytics {
public:
    enum class Call { SetCollectionEnabled, SetUserId, SetUserProperty, LogEvent };

    static void SetAnalyticsCollectionEnabled(bool enabled);
    static void SetUserId(std::string_view userId);
    static void SetUserProperty(std::string_view name, std::string_view value);
    static void LogEvent(std::string_view name, const std::vector<Parameter>& parameters = {});

    // Collection is off until it is switched on.
    static bool analyticsCollectionEnabled();
    static std::string userId();
    // The property's value, empty when it was never set.
    static std::string userProperty(std::string_view name);

    static FailureSwitches<Call>& failures();
    // The harness side: settings, scripted outcomes (by call name, e.g. "LogEvent").
    static SimulatedSdk& simulation();
    // Collection off, no user id or properties, every failure switched off, no script; for tests.
    static void Reset();

    static constexpr std::string_view kSdkName = "firebase";

    FirebaseAnalytics() = delete;
};

}  // namespace platform::sdk::firebase
