#include "platform/sdk/firebase/FirebaseAnalytics.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/sdk/EventLog.h"

namespace platform::sdk::firebase {
namespace {

struct State {
    std::mutex mutex;
    bool collectionEnabled = false;
    std::string userId;
    std::map<std::string, std::string, std::less<>> userProperties;
};

State& S() {
    static auto* state = new State();  // never destroyed: SDK threads may outlive statics
    return *state;
}

// The failure switch is read first so that a failing call changes no state; the call is recorded
// either way.
std::optional<std::string> CheckFailure(FirebaseAnalytics::Call kind) {
    return FirebaseAnalytics::failures().Failure(kind);
}

void Finish(std::string_view call, nlohmann::ordered_json args, const std::optional<std::string>& failure) {
    EventLog::Record(FirebaseAnalytics::kSdkName, call, std::move(args),
                     failure ? *failure : std::string_view{});
    if (failure)
        throw std::runtime_error(*failure);
}

}  // namespace

void FirebaseAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    const auto failure = CheckFailure(Call::SetCollectionEnabled);
    if (!failure) {
        std::lock_guard lock(S().mutex);
        S().collectionEnabled = enabled;
    }
    Finish("SetAnalyticsCollectionEnabled", {{"enabled", enabled}}, failure);
}

void FirebaseAnalytics::SetUserId(std::string_view userId) {
    const auto failure = CheckFailure(Call::SetUserId);
    if (!failure) {
        std::lock_guard lock(S().mutex);
        S().userId = std::string(userId);
    }
    Finish("SetUserId", {{"userId", std::string(userId)}}, failure);
}

void FirebaseAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    const auto failure = CheckFailure(Call::SetUserProperty);
    if (!failure) {
        std::lock_guard lock(S().mutex);
        S().userProperties.insert_or_assign(std::string(name), std::string(value));
    }
    Finish("SetUserProperty", {{"name", std::string(name)}, {"value", std::string(value)}}, failure);
}

void FirebaseAnalytics::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    const auto failure = CheckFailure(Call::LogEvent);
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& p : parameters) {
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    }
    bool collected;
    {
        std::lock_guard lock(S().mutex);
        collected = S().collectionEnabled && !failure;
    }
    Finish("LogEvent",
           {{"name", std::string(name)}, {"parameters", std::move(params)}, {"collected", collected}},
           failure);
}

bool FirebaseAnalytics::analyticsCollectionEnabled() {
    std::lock_guard lock(S().mutex);
    return S().collectionEnabled;
}

std::string FirebaseAnalytics::userId() {
    std::lock_guard lock(S().mutex);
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

void FirebaseAnalytics::Reset() {
    failures().Reset();
    std::lock_guard lock(S().mutex);
    S().collectionEnabled = false;
    S().userId.clear();
    S().userProperties.clear();
}

}  // namespace platform::sdk::firebase
