/*
 * Keeps analytics state in memory and writes calls to the event log of the simulation shared with
 * the other Firebase classes. The setters and LogEvent follow one order: CheckFailure decides the
 * outcome, state is changed or read under the mutex, and Finish records the call and throws if it
 * failed. A failed call is therefore logged but leaves the state as it was. The getters read the
 * same state under the same mutex, and Reset returns it to the start.
 */
#include "platform/sdk/firebase/FirebaseAnalytics.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/core/ResetRegistry.h"
#include "platform/sdk/firebase/FirebaseSimulation.h"

namespace platform::sdk::firebase {
namespace {

struct State {
    std::mutex mutex;
    bool collectionEnabled = false;
    std::string userId;
    // std::less<> lets userProperty look up a string_view without building a string first.
    std::map<std::string, std::string, std::less<>> userProperties;
};

State& S() {
    static auto* state = new State();  // never destroyed: SDK threads may outlive statics
    return *state;
}

std::string_view CallName(FirebaseAnalytics::Call kind) {
    switch (kind) {
        case FirebaseAnalytics::Call::SetCollectionEnabled:
            return "SetAnalyticsCollectionEnabled";
        case FirebaseAnalytics::Call::SetUserId:
            return "SetUserId";
        case FirebaseAnalytics::Call::SetUserProperty:
            return "SetUserProperty";
        case FirebaseAnalytics::Call::LogEvent:
            return "LogEvent";
    }
    return "Unknown";
}

// Decided before the call changes anything, so that a failing call changes no state. A failure switch
// wins over the script and the settings ("sdk.firebase": failures.<call>).
std::optional<std::string> CheckFailure(FirebaseAnalytics::Call kind) {
    // A switched failure returns before DecideCall, so the simulation is not asked about that call
    // at all.
    if (auto failure = FirebaseAnalytics::failures().Failure(kind)) {
        return failure;
    }
    std::string error = detail::FirebaseSimulation::Get().DecideCall(CallName(kind)).error;
    // An empty error text means success; turning it into nullopt lets callers test the optional
    // alone.
    if (error.empty()) {
        return std::nullopt;
    }
    return error;
}

void Finish(FirebaseAnalytics::Call kind, nlohmann::ordered_json args,
            const std::optional<std::string>& failure) {
    // Recording comes before the throw, otherwise a failing call would leave no trace in the log.
    detail::FirebaseSimulation::Get().RecordCall(CallName(kind), std::move(args),
                                                 failure ? *failure : std::string_view{});
    if (failure) {
        throw std::runtime_error(*failure);
    }
}

}  // namespace

void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    const auto failure = CheckFailure(Call::SetCollectionEnabled);
    if (!failure) {
        // The lock ends with this block, so Finish records, and may throw, without holding it.
        std::lock_guard lock(S().mutex);
        S().collectionEnabled = enabled;
    }
    Finish(Call::SetCollectionEnabled, {{"enabled", enabled}}, failure);
}

void FirebaseAnalytics::SetUserId(std::string_view userId) {
    const auto failure = CheckFailure(Call::SetUserId);
    if (!failure) {
        std::lock_guard lock(S().mutex);
        S().userId = std::string(userId);
    }
    Finish(Call::SetUserId, {{"userId", std::string(userId)}}, failure);
}

void FirebaseAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    const auto failure = CheckFailure(Call::SetUserProperty);
    if (!failure) {
        std::lock_guard lock(S().mutex);
        // A later value for the same name replaces the earlier one. An empty value is stored too,
        // but userProperty answers it just like a missing name.
        S().userProperties.insert_or_assign(std::string(name), std::string(value));
    }
    Finish(Call::SetUserProperty, {{"name", std::string(name)}, {"value", std::string(value)}}, failure);
}

void FirebaseAnalytics::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    const auto failure = CheckFailure(Call::LogEvent);
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& p : parameters) {
        // Parameters keep the order given. A repeated name keeps its first place and takes the
        // last value: a=1, b=2, a=3 is logged as a=3, b=2.
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    }
    bool collected;
    {
        std::lock_guard lock(S().mutex);
        // A failed event counts as not collected even while collection is on.
        collected = S().collectionEnabled && !failure;
    }
    Finish(Call::LogEvent,
           {{"name", std::string(name)}, {"parameters", std::move(params)}, {"collected", collected}},
           failure);
}

bool FirebaseAnalytics::analyticsCollectionEnabled() {
    std::lock_guard lock(S().mutex);
    return S().collectionEnabled;
}

std::string FirebaseAnalytics::userId() {
    std::lock_guard lock(S().mutex);
    // Returned by value, so the copy is made while the lock still keeps writers out.
    return S().userId;
}

std::string FirebaseAnalytics::userProperty(std::string_view name) {
    std::lock_guard lock(S().mutex);
    auto it = S().userProperties.find(name);
    return it == S().userProperties.end() ? std::string() : it->second;
}

FailureSwitches<FirebaseAnalytics::Call>& FirebaseAnalytics::failures() {
    static auto* switches = new FailureSwitches<Call>();  // never destroyed: SDK threads may outlive statics
    return *switches;
}

SimulatedSdk& FirebaseAnalytics::simulation() {
    return detail::FirebaseSimulation::Get();
}

void FirebaseAnalytics::Reset() {
    failures().Reset();
    // The script belongs to the shared simulation, not to analytics alone. Answers already owed to
    // the other classes are not silenced here, since Forget is not called.
    detail::FirebaseSimulation::Get().ClearScript();
    std::lock_guard lock(S().mutex);
    S().collectionEnabled = false;
    S().userId.clear();
    S().userProperties.clear();
}

namespace {
// The constant exists for its initializer, which registers Reset during static initialization.
[[maybe_unused]] const bool kResetRegistered =
    ResetRegistry::Add("FirebaseAnalytics", [] { FirebaseAnalytics::Reset(); });
}  // namespace

}  // namespace platform::sdk::firebase
