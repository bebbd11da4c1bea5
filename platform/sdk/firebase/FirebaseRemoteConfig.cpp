#include "platform/sdk/firebase/FirebaseRemoteConfig.h"

#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/core/EnumText.h"
#include "platform/core/ResetRegistry.h"
#include "platform/log/Log.h"
#include "platform/sdk/firebase/FirebaseSimulation.h"
#include "platform/sdk/net/Network.h"
#include "platform/storage/Application.h"
#include "platform/storage/BoundedJson.h"
#include "platform/storage/Files.h"
#include "platform/storage/TextForms.h"
#include "platform/storage/UnsavedFiles.h"

namespace platform::sdk::firebase {
namespace {

using Values = std::map<std::string, std::string, std::less<>>;

struct State {
    std::mutex mutex;
    bool loaded = false;  // the file of active values was read
    Values defaults;
    // Optional rather than merely empty: a server answering with no values still leaves something
    // to activate, and activating it clears the active values.
    std::optional<Values> fetched;  // fetched and not yet activated
    // Not written to the file, so the first fetch of a run goes to the server whatever the cache
    // time.
    std::optional<double> lastFetchAt;
    Values active;
};

State& S() {
    static auto* state = new State();  // never destroyed: SDK threads may outlive statics
    return *state;
}

constexpr auto kSourceText = MakeEnumText<ValueSource>({{ValueSource::StaticValue, "StaticValue"},
                                                        {ValueSource::DefaultValue, "DefaultValue"},
                                                        {ValueSource::RemoteValue, "RemoteValue"}});

// These names match the ones FirebaseSimulation registers failure chances for; a change here has
// to be made there too.
std::string_view CallName(FirebaseRemoteConfig::Call call) {
    switch (call) {
        case FirebaseRemoteConfig::Call::SetDefaults:
            return "SetDefaultsAsync";
        case FirebaseRemoteConfig::Call::Fetch:
            return "FetchAsync";
        case FirebaseRemoteConfig::Call::Activate:
            return "ActivateAsync";
    }
    return "Unknown";
}

std::string FilePath() {
    const std::string folder = Application::persistentDataPath();
    // An empty path means there is no data folder. Loading and saving then do nothing, and the
    // values live in memory only.
    return folder.empty() ? std::string() : Files::Join(folder, FirebaseRemoteConfig::kFileName);
}

// The file's values, or nullopt when the file is there and unusable.
std::optional<Values> ParseFile(const std::string& text) {
    auto document = BoundedJson::Parse(text);
    if (!document || !document->is_object()) {
        return std::nullopt;
    }
    Values values;
    for (const auto& [key, value] : document->items()) {
        // One member that is not a text rejects the whole file: {"a":"1","b":2} gives nullopt, not
        // a set holding only "a".
        if (!value.is_string()) {
            return std::nullopt;
        }
        values.emplace(key, value.get<std::string>());
    }
    return values;
}

// Under the state's lock.
void LoadLocked(State& s) {
    if (s.loaded) {
        return;
    }
    // Set before the read, so a missing, unreadable or damaged file is tried and warned about
    // once, not at every GetValue.
    s.loaded = true;
    const std::string path = FilePath();
    if (path.empty()) {
        return;
    }
    Files::RemoveLeftoverTemporaries(path);
    std::string error;
    const auto text = Files::Read(path, &error);
    if (!text) {
        // A missing file is the normal state before the first activation and gets no warning.
        if (!Files::IsMissingError(error)) {
            Log::Warning("Remote config: " + path + " cannot be read (" + error +
                         "); starting without stored values");
        }
        return;
    }
    if (auto values = ParseFile(*text)) {
        s.active = std::move(*values);
        return;
    }
    std::string asideError;
    // Moving the damaged file away keeps its content from being overwritten by the next
    // SaveLocked. If that fails, the warning carries the reason and the run still starts without
    // stored values.
    const auto aside = Files::SetAside(path, &asideError);
    Log::Warning("Remote config: " + path + " is damaged; set aside as " +
                 (aside ? *aside : "nothing (" + asideError + ")") + ", starting without stored values");
}

// Under the state's lock; a failed write keeps the values in memory for this run.
void SaveLocked(const State& s) {
    const std::string path = FilePath();
    if (path.empty()) {
        return;
    }
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : s.active) {
        document[key] = value;
    }
    std::string error;
    const bool written = Files::WriteAtomic(path, document.dump(), &error);
    UnsavedFiles::Note(path, !written);
    if (!written) {
        Log::Warning("Remote config: cannot write " + path + " (" + error + ")");
    }
}

std::string TextOf(const DefaultValue& value) {
    struct Visitor {
        std::string operator()(std::int64_t v) const { return TextForms::Int(v); }
        std::string operator()(double v) const { return TextForms::Double(v); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

// Relies on CheckServerValues admitting only texts, numbers and booleans: whatever is left after
// the three tests is read as a floating-point number.
std::string TextOf(const nlohmann::json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "true" : "false";
    }
    if (value.is_number_integer()) {
        return TextForms::Int(value.get<std::int64_t>());
    }
    return TextForms::Double(value.get<double>());
}

nlohmann::ordered_json ToJson(const Values& values) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, value] : values) {
        out[key] = value;
    }
    return out;
}

// The failure of a call, decided at call time: a switch wins over the script and the settings.
std::pair<Outcome, std::string> Decide(FirebaseRemoteConfig::Call call) {
    // Asked even when a switch will override the error, so the outcome's latency still applies to
    // the failing answer.
    Outcome outcome = detail::FirebaseSimulation::Get().DecideCall(CallName(call));
    std::string error = outcome.error;
    if (auto failure = FirebaseRemoteConfig::failures().Failure(call)) {
        error = *failure;
    }
    return {std::move(outcome), std::move(error)};
}

}  // namespace

std::string_view ToString(ValueSource source) {
    return kSourceText.ToText(source, "StaticValue");
}

double ConfigValue::DoubleValue() const {
    if (auto v = TextForms::ParseDouble(text_)) {
        return *v;
    }
    throw std::runtime_error("remote value is not a number");
}

bool ConfigValue::BooleanValue() const {
    if (text_ == "1") {
        return true;
    }
    if (text_ == "0") {
        return false;
    }
    // Text containing a space or tab is refused whatever ParseBool makes of it, so " true" throws.
    if (auto v = TextForms::ParseBool(text_); v && text_.find_first_of(" \t") == std::string::npos) {
        return *v;
    }
    throw std::runtime_error("remote value is not a boolean");
}

Task<void> FirebaseRemoteConfig::SetDefaultsAsync(const std::map<std::string, DefaultValue>& defaults) {
    auto& sdk = detail::FirebaseSimulation::Get();
    auto [outcome, error] = Decide(Call::SetDefaults);
    Values values;
    for (const auto& [key, value] : defaults) {
        // Converted at call time, so the log shows the texts GetValue will later return.
        values.emplace(key, TextOf(value));
    }
    sdk.RecordCall("SetDefaultsAsync", {{"defaults", ToJson(values)}});
    Task<void> task;
    // Mutable because the values are moved out into the state when the answer runs.
    sdk.AnswerLater(sdk.LatencyOf(outcome), [task, values = std::move(values), error = error]() mutable {
        auto& s = detail::FirebaseSimulation::Get();
        if (!error.empty()) {
            s.RecordCall("SetDefaultsCompleted", nlohmann::ordered_json::object(), error);
            task.SetException(error);
            return;
        }
        {
            // Held only for the assignment. SetResult comes after the release, so code it may run
            // can call GetValue, which takes the same non-recursive mutex. The new set replaces
            // the old one whole: a key missing from it loses its default.
            std::lock_guard lock(S().mutex);
            S().defaults = std::move(values);
        }
        s.RecordCall("SetDefaultsCompleted", nlohmann::ordered_json::object());
        task.SetResult();
    });
    return task;
}

Task<void> FirebaseRemoteConfig::FetchAsync(double cacheExpirationSeconds) {
    auto& sdk = detail::FirebaseSimulation::Get();
    auto [outcome, error] = Decide(Call::Fetch);
    // Checked when the request is made; losing the network during the latency does not fail the
    // fetch. An error already decided keeps its own text.
    if (error.empty() && net::Reachability() == net::NetworkReachability::NotReachable) {
        error = "network not reachable";
    }
    sdk.RecordCall("FetchAsync", {{"cacheExpirationSeconds", cacheExpirationSeconds}});
    // The server's answer is what the setting says when the request is made.
    const nlohmann::json server = sdk.behaviour().GetStructure("remoteConfig.serverValues");
    Task<void> task;
    sdk.AnswerLater(sdk.LatencyOf(outcome), [task, server, cacheExpirationSeconds, error = error] {
        auto& s = detail::FirebaseSimulation::Get();
        if (!error.empty()) {
            s.RecordCall("FetchCompleted", nlohmann::ordered_json::object(), error);
            task.SetException(error);
            return;
        }
        const double now = SdkClock::Now();
        bool fromCache;
        {
            std::lock_guard lock(S().mutex);
            // The age is measured at completion, not at the call. With a last fetch at 100 and an
            // expiry of 60, a completion at 150 is served from the cache (50 < 60), while one at
            // 160 takes the server's values. An expiry of zero or below bypasses the cache.
            fromCache = cacheExpirationSeconds > 0.0 && S().lastFetchAt &&
                        now - *S().lastFetchAt < cacheExpirationSeconds;
            // A fetch answered from the cache touches neither the fetched set nor the time, so it
            // does not extend the cache, and an activation after it may still find nothing new.
            if (!fromCache) {
                Values values;
                for (const auto& [key, value] : server.items()) {
                    values.emplace(key, TextOf(value));
                }
                // Replaces an earlier set that was never activated; the two are not merged.
                S().fetched = std::move(values);
                S().lastFetchAt = now;
            }
        }
        s.RecordCall("FetchCompleted", {{"fromCache", fromCache}});
        task.SetResult();
    });
    return task;
}

Task<bool> FirebaseRemoteConfig::ActivateAsync() {
    auto& sdk = detail::FirebaseSimulation::Get();
    auto [outcome, error] = Decide(Call::Activate);
    sdk.RecordCall("ActivateAsync", nlohmann::ordered_json::object());
    Task<bool> task;
    sdk.AnswerLater(sdk.LatencyOf(outcome), [task, error = error] {
        auto& s = detail::FirebaseSimulation::Get();
        if (!error.empty()) {
            s.RecordCall("ActivateCompleted", nlohmann::ordered_json::object(), error);
            task.SetException(error);
            return;
        }
        bool activated = false;
        {
            std::lock_guard lock(S().mutex);
            // Must come before the assignment below. A first load after it would replace the
            // activated values with the file's, which are the old ones if the write failed.
            LoadLocked(S());
            if (S().fetched) {
                S().active = std::move(*S().fetched);
                // Moving from the optional leaves it engaged; without the reset the next
                // activation would again report true, with moved-from values.
                S().fetched.reset();
                activated = true;
                // Written under the lock, so the file follows the order of activations; GetValue
                // waits meanwhile.
                SaveLocked(S());
            }
        }
        s.RecordCall("ActivateCompleted", {{"activated", activated}});
        task.SetResult(activated);
    });
    return task;
}

ConfigValue FirebaseRemoteConfig::GetValue(std::string_view key) {
    std::lock_guard lock(S().mutex);
    LoadLocked(S());
    // Presence decides, not content: a key activated with an empty text hides its default and
    // reports RemoteValue.
    if (auto it = S().active.find(key); it != S().active.end()) {
        return ConfigValue(it->second, ValueSource::RemoteValue);
    }
    if (auto it = S().defaults.find(key); it != S().defaults.end()) {
        return ConfigValue(it->second, ValueSource::DefaultValue);
    }
    return ConfigValue({}, ValueSource::StaticValue);
}

FailureSwitches<FirebaseRemoteConfig::Call>& FirebaseRemoteConfig::failures() {
    static auto* switches = new FailureSwitches<Call>();  // never destroyed: SDK threads may outlive statics
    return *switches;
}

void FirebaseRemoteConfig::Reset() {
    failures().Reset();
    // Done before the clearing, so that an answer still waiting out its latency cannot refill the
    // sets afterwards. The generation is shared, so a pending dependency check falls silent too.
    detail::FirebaseSimulation::Get().Forget();
    std::lock_guard lock(S().mutex);
    // Makes the next use read the file again, as a fresh start would.
    S().loaded = false;
    S().defaults.clear();
    S().fetched.reset();
    S().lastFetchAt.reset();
    S().active.clear();
}

namespace {
[[maybe_unused]] const bool kResetRegistered =
    ResetRegistry::Add("FirebaseRemoteConfig", [] { FirebaseRemoteConfig::Reset(); });
}  // namespace

}  // namespace platform::sdk::firebase
