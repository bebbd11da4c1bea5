#include "services/CV_FirebaseInit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <optional>
#include <set>
#include <string>

#include "mediation/AdDataManager.h"
#include "mediation/MainThreadDispatcher.h"
#include "platform/core/GameObject.h"
#include "platform/log/AsciiText.h"
#include "platform/log/Log.h"
#include "platform/sdk/firebase/FirebaseAnalytics.h"
#include "platform/storage/TextForms.h"
#include "services/CV_Logs.h"

namespace cv {
namespace {

using platform::TextForms;
using platform::sdk::firebase::ConfigValue;
using platform::sdk::firebase::FirebaseAnalytics;
using platform::sdk::firebase::FirebaseApp;
using platform::sdk::firebase::FirebaseRemoteConfig;
using platform::sdk::firebase::Task;
using platform::sdk::firebase::ValueSource;

// Compared only while the float list is applied: a variable with this id in another list would not
// reach the ad data.
constexpr std::string_view kCooldownKey = "VORA_interstitial_cooldown";

void Line(std::string_view text) {
    platform::Log::Message(std::string(CV_FirebaseInit::kPrefix) + std::string(text));
}

// A remote text goes into the log: only printable ASCII of it and not all of a long one, so it
// cannot break or flood the line.
std::string Shown(std::string_view text) {
    constexpr std::size_t kShownChars = 80;
    std::string out;
    for (unsigned char c : text.substr(0, kShownChars)) {
        out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    if (text.size() > kShownChars) {
        out += "...";
    }
    return out;
}

// Only logs. The caller must still skip its SetValue, or the message that the value stays would be
// untrue.
void ConfigurationError(std::string_view key, const std::string& remote, std::string_view wanted,
                        const std::string& kept) {
    CV_Logs::Error(std::string(key) + ": remote value \"" + Shown(remote) + "\" is not " +
                       std::string(wanted) + "; the value stays " + kept,
                   CV_FirebaseInit::kRemotePrefix);
}

// The ad data's text field of an SDK key; none for any other key.
std::string* AdDataField(std::string_view key) {
    // The result points into the current ad data, so use it at once and do not keep it. The keys
    // here and in IsAdDataKey must change together.
    auto& data = vora::AdDataManager::adData;
    if (!data) {
        return nullptr;
    }
    if (key == "VORA_sdks") {
        return &data->SDKs;
    }
    if (key == "VORA_rv_sdks") {
        return &data->RewardedVideoSDK;
    }
    if (key == "VORA_interstitial_sdks") {
        return &data->InterstitialSDK;
    }
    if (key == "VORA_banner_sdk") {
        return &data->BannerSDK;
    }
    return nullptr;
}

// Remote config's number for a key as a finite double; none (the fault logged) otherwise.
std::optional<double> FiniteNumber(std::string_view key, const ConfigValue& value, std::string_view wanted,
                                   const std::string& kept) {
    double number = 0.0;
    try {
        number = value.DoubleValue();
    } catch (const std::exception&) {
        ConfigurationError(key, value.StringValue(), wanted, kept);
        return std::nullopt;
    }
    // A conversion can succeed and still give infinity or NaN, which would spoil later arithmetic,
    // so both are refused like unreadable text.
    if (!std::isfinite(number)) {
        ConfigurationError(key, value.StringValue(), wanted, kept);
        return std::nullopt;
    }
    return number;
}

// Continues on the main thread with the component, unless it was destroyed meanwhile.
template <typename T>
void Continue(const Task<T>& task, platform::Ref<CV_FirebaseInit> self,
              std::function<void(CV_FirebaseInit&, const Task<T>&)> next) {
    // The callback owns its copies of the reference and the next step, since it can outlive this
    // call. If the component is gone, the chain ends here and OnCompleted is not fired.
    task.ContinueWithOnMainThread([self, next = std::move(next)](const Task<T>& done) {
        if (CV_FirebaseInit* s = self.get()) {
            next(*s, done);
        }
    });
}

void Queue(platform::Ref<CV_FirebaseInit> self, std::function<void(CV_FirebaseInit&)> step,
           std::source_location from = std::source_location::current()) {
    vora::MainThreadDispatcher::Enqueue(
        [self, step = std::move(step)] {
            if (CV_FirebaseInit* s = self.get()) {
                step(*s);
            }
        },
        from);
}

// Hands each listed variable that remote config has a value for to `apply`, in list order; an
// empty slot of the list is skipped, and so is a key `value` gives nothing for.
template <typename Variable, typename Lookup, typename Apply>
void ApplyEach(const std::vector<Variable*>& list, const Lookup& value, Apply apply) {
    for (Variable* v : list) {
        if (auto remote = v != nullptr ? value(v->id()) : std::nullopt) {
            apply(*v, *remote);
        }
    }
}

void ApplyInt(platform::IntVariable& v, const ConfigValue& remote) {
    const std::string kept = TextForms::Int(v.Value());
    const auto number = FiniteNumber(v.id(), remote, "a 32-bit integer", kept);
    if (!number) {
        return;
    }
    const auto parsed = TextForms::ParseInt32(TextForms::Double(*number));
    if (!parsed) {
        ConfigurationError(v.id(), remote.StringValue(), "a 32-bit integer", kept);
        return;
    }
    v.SetValue(*parsed);
}

void ApplyFloat(platform::FloatVariable& v, const ConfigValue& remote) {
    const std::string kept = TextForms::Float(v.Value());
    const auto number = FiniteNumber(v.id(), remote, "a number", kept);
    if (!number) {
        return;
    }
    const auto parsed = TextForms::ParseFloat(TextForms::Double(*number));
    if (!parsed || !std::isfinite(*parsed)) {
        ConfigurationError(v.id(), remote.StringValue(), "a number in the float range", kept);
        return;
    }
    v.SetValue(*parsed);
    if (v.id() == kCooldownKey && vora::AdDataManager::adData) {
        vora::AdDataManager::adData->InterstitialCooldown = v.Value();
    }
}

void ApplyBool(platform::BoolVariable& v, const ConfigValue& remote) {
    bool parsed = false;
    try {
        parsed = remote.BooleanValue();
    } catch (const std::exception&) {
        ConfigurationError(v.id(), remote.StringValue(), "a boolean", TextForms::Bool(v.Value()));
        return;
    }
    v.SetValue(parsed);
}

void ApplyString(platform::StringVariable& v, const ConfigValue& remote) {
    const std::string sdkValue = CV_FirebaseInit::SdkKeyValue(v.id());
    if (sdkValue != "null" && platform::ascii::IsBlank(sdkValue)) {
        // A no-ads player: the ad data keeps its empty lists.
        v.SetValue(sdkValue);
        return;
    }
    v.SetValue(remote.StringValue());
    if (std::string* field = AdDataField(v.id());
        field != nullptr && sdkValue != "null" && !platform::ascii::IsBlank(remote.StringValue())) {
        *field = remote.StringValue();
    }
}

void ApplyDouble(platform::DoubleVariable& v, const ConfigValue& remote) {
    if (const auto number = FiniteNumber(v.id(), remote, "a number", TextForms::Double(v.Value()))) {
        v.SetValue(*number);
    }
}

}  // namespace

bool CV_FirebaseInit::IsAdDataKey(std::string_view key) {
    return key == "VORA_sdks" || key == "VORA_rv_sdks" || key == "VORA_interstitial_sdks" ||
           key == "VORA_banner_sdk";
}

// Returns a copy, so a caller's judgement does not shift when the field is overwritten later.
// "null" separates having no field from having a blank one, which callers treat very differently;
// a field whose text is literally "null" is treated as absent.
std::string CV_FirebaseInit::SdkKeyValue(std::string_view key) {
    if (const std::string* field = AdDataField(key)) {
        return *field;
    }
    return "null";
}

void CV_FirebaseInit::Start() {
    // A surplus copy leaves before it touches Instance or Firebase, so it never fires its own
    // OnCompleted.
    if (CV_FirebaseInit* live = Instance.get(); live != nullptr && live != this) {
        platform::GameObject::Destroy(gameObject());
        return;
    }
    Instance = platform::Ref<CV_FirebaseInit>(*this);
    platform::GameObject::DontDestroyOnLoad(gameObject());
    const platform::Ref<CV_FirebaseInit> self(*this);
    // The try covers only a throw from the call itself. A check that fails later arrives as a
    // faulted task, whose result must not be read.
    Task<DependencyStatus> check;
    try {
        check = FirebaseApp::CheckAndFixDependenciesAsync();
    } catch (const std::exception& e) {
        platform::Log::Error(std::string(kPrefix) +
                             "remote configuration stopped at the dependency check: " + e.what());
        Complete();
        return;
    }
    Continue<DependencyStatus>(check, self, [](CV_FirebaseInit& s, const Task<DependencyStatus>& done) {
        // A check that could not run at all tells as little as an unknown failure.
        s.OnDependencies(done.IsFaulted() ? DependencyStatus::UnavailableOther : done.Result());
    });
}

void CV_FirebaseInit::OnDependencies(DependencyStatus status) {
    dependencyStatus = status;
    if (status == DependencyStatus::Available) {
        Guarded("the set-up", [this] { SetUp(); });
        return;
    }
    platform::Log::Error("Could not resolve all Firebase dependencies: " +
                         std::string(platform::sdk::firebase::ToString(status)));
    Complete();
}

void CV_FirebaseInit::SetUp() {
    try {
        FirebaseAnalytics::SetAnalyticsCollectionEnabled(true);
        FirebaseAnalytics::SetUserId(installId ? installId() : std::string());
        // Set only after both calls succeed: if SetUserId throws, the flag stays false although
        // collection was already switched on.
        isFirebaseAnalyticsInitialized = true;
    } catch (const std::exception& e) {
        // Remote values do not need analytics: the flow goes on without it.
        platform::Log::Error(std::string(kPrefix) + "Firebase Analytics not set up: " + e.what());
    }
    BuildDefaults();
    Queue(platform::Ref<CV_FirebaseInit>(*this), [](CV_FirebaseInit& s) {
        // Stopping the routine of the old handle first keeps two remote steps from running side by
        // side.
        s.StopRoutine(s.getRemoteCorutine);
        s.getRemoteCorutine = s.StartRoutine(s.RemoteStep());
    });
}

void CV_FirebaseInit::BuildDefaults() {
    defaults.clear();
    std::set<std::string> seen;
    // False for a duplicate id, which is left out so that the first variable of that id wins.
    const auto admit = [&](const std::string& id, bool emptyInitial) {
        if (!seen.insert(id).second) {
            CV_Logs::Error(
                "id \"" + Shown(id) + "\" appears more than once: the first variable of it is used",
                kRemotePrefix);
            return false;
        }
        if (id.empty() || emptyInitial) {
            CV_Logs::Error(kNotSetError, kRemotePrefix);
        }
        return true;
    };
    for (auto* v : REMOTE_int_list) {
        if (v && admit(v->id(), false)) {
            defaults[v->id()] = static_cast<std::int64_t>(v->InitialValue());
        }
    }
    for (auto* v : REMOTE_float_list) {
        if (v && admit(v->id(), false)) {
            defaults[v->id()] = static_cast<double>(v->InitialValue());
        }
    }
    for (auto* v : REMOTE_bool_list) {
        if (v && admit(v->id(), false)) {
            defaults[v->id()] = v->InitialValue();
        }
    }
    for (auto* v : REMOTE_string_list) {
        if (v && admit(v->id(), v->InitialValue().empty())) {
            const std::string sdkValue = SdkKeyValue(v->id());
            // A no-ads player's blank list stays blank, whatever the variable starts with.
            defaults[v->id()] =
                sdkValue != "null" && platform::ascii::IsBlank(sdkValue) ? std::string() : v->InitialValue();
        }
    }
    for (auto* v : REMOTE_double_list) {
        if (v && admit(v->id(), false)) {
            defaults[v->id()] = v->InitialValue();
        }
    }
}

platform::Routine CV_FirebaseInit::RemoteStep() {
    // With firstSession unset the longer wait applies: 3 seconds by default instead of 1.
    const bool first = firstSession ? firstSession() : true;
    co_await platform::WaitRealSeconds{first ? delayCheck : 1.0f};
    // Guarded runs its body before it returns, so capturing s by reference is enough; the queued
    // lambda itself needs the counted check in Queue.
    Queue(platform::Ref<CV_FirebaseInit>(*this),
          [](CV_FirebaseInit& s) { s.Guarded("the defaults", [&s] { s.SetDefaults(); }); });
}

void CV_FirebaseInit::SetDefaults() {
    const bool incent = incentivised ? incentivised() : false;
    Line("Start check for remoteConfigs: user is INCENT? " + TextForms::Bool(incent));
    if (incent) {
        try {
            // Set ahead of the fetch because Remote Config conditions can target Analytics user
            // properties. A failure here costs only the property, not the flow.
            FirebaseAnalytics::SetUserProperty("behaviour", "incentivized");
        } catch (const std::exception& e) {
            platform::Log::Error(std::string(kPrefix) + "user property not set: " + e.what());
        }
    }
    Continue<void>(
        FirebaseRemoteConfig::SetDefaultsAsync(defaults), platform::Ref<CV_FirebaseInit>(*this),
        [](CV_FirebaseInit& s, const Task<void>& done) {
            if (done.IsFaulted()) {
                // The fetched or earlier activated values can still be applied.
                platform::Log::Warning(std::string(kPrefix) + "Defaults not set: " + done.Exception());
            } else {
                Line("Defaults set : RemoteConfig configured and ready!");
            }
            Line("Fetch Remote Values!!!");
            Queue(platform::Ref<CV_FirebaseInit>(s),
                  [](CV_FirebaseInit& q) { q.Guarded("the fetch", [&q] { q.Fetch(); }); });
        });
}

void CV_FirebaseInit::Fetch() {
    // The task's outcome is not examined: after a failed fetch the activation still runs, so
    // values from the defaults or an earlier fetch can be applied.
    Continue<void>(FirebaseRemoteConfig::FetchAsync(0.0), platform::Ref<CV_FirebaseInit>(*this),
                   [](CV_FirebaseInit& s, const Task<void>&) {
                       Queue(platform::Ref<CV_FirebaseInit>(s), [](CV_FirebaseInit& q) {
                           Line("Fetch completed. Activating fetched values...");
                           q.Guarded("the activation", [&q] { q.Activate(); });
                       });
                   });
}

void CV_FirebaseInit::Activate() {
    Continue<bool>(FirebaseRemoteConfig::ActivateAsync(), platform::Ref<CV_FirebaseInit>(*this),
                   [](CV_FirebaseInit& s, const Task<bool>&) {
                       Line("Remote values activated.");
                       // If applying throws, Guarded has already called Complete, and the second
                       // call below does nothing.
                       s.Guarded("applying the values", [&s] { s.ApplyValues(); });
                       s.Complete();
                   });
}

void CV_FirebaseInit::ApplyValues() {
    if (isFirebaseRemoteConfigInitialized) {
        return;
    }
    // Only the listed keys are read, so keys the server has beyond them are never looked at. A key
    // remote config holds no value for at all (its defaults were not set and nothing was ever
    // fetched) leaves its variable as it is.
    std::set<std::string> applied;
    const auto value = [&applied](const std::string& id) -> std::optional<ConfigValue> {
        if (!applied.insert(id).second) {
            return std::nullopt;  // a duplicate: the first variable of the id had it
        }
        ConfigValue v = FirebaseRemoteConfig::GetValue(id);
        if (v.Source() == ValueSource::StaticValue) {
            return std::nullopt;
        }
        return v;
    };
    ApplyEach(REMOTE_int_list, value, ApplyInt);
    ApplyEach(REMOTE_float_list, value, ApplyFloat);
    ApplyEach(REMOTE_bool_list, value, ApplyBool);
    ApplyEach(REMOTE_string_list, value, ApplyString);
    ApplyEach(REMOTE_double_list, value, ApplyDouble);
    if (vora::AdDataManager::adData) {
        vora::AdDataManager::SaveData();
    }
    isFirebaseRemoteConfigInitialized = true;
}

void CV_FirebaseInit::Complete() {
    if (completed_) {
        return;
    }
    // Marked before the event fires, so a listener that leads back here cannot fire it again.
    completed_ = true;
    OnCompleted.Invoke();
}

// Covers only what the body does before returning. Continuations run later, outside this try, so
// each later step needs its own Guarded.
void CV_FirebaseInit::Guarded(std::string_view step, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        platform::Log::Error(std::string(kPrefix) + "remote configuration stopped at " + std::string(step) +
                             ": " + e.what());
        Complete();
    }
}

}  // namespace cv
