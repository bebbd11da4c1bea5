#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "platform/sdk/FailureSwitches.h"
#include "platform/sdk/firebase/Task.h"

namespace platform::sdk::firebase {

// Where a value read from remote config came from.
enum class ValueSource { StaticValue, DefaultValue, RemoteValue };
std::string_view ToString(ValueSource source);

// One value as remote config holds it: a text, read as the caller asks. The typed reads throw
// std::runtime_error when the text is not of that type.
class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

    const std::string& StringValue() const { return text_; }
    // Decimal text in the platform's text forms ("5", "5.5", "3E+09", "NaN", "Infinity" read too).
    double DoubleValue() const;
    // "true" or "false" in any case, or "1" / "0".
    bool BooleanValue() const;
    ValueSource Source() const { return source_; }

private:
    std::string text_;
    ValueSource source_ = ValueSource::StaticValue;
};

// A default handed to SetDefaultsAsync: kept as its text form (booleans "true"/"false", numbers in the
// platform's text forms).
using DefaultValue = std::variant<std::int64_t, double, bool, std::string>;

// What the simulated server answers when the settings give no "remoteConfig.serverValues" of their
// own. A setting replaces the object whole, so one that changes a few values starts from this one.
nlohmann::json DefaultServerValues();

// The simulated Firebase Remote Config. Three sets of values:
//  - the defaults, given by SetDefaultsAsync (they replace the previous defaults once the task
//    completes);
//  - the fetched values: FetchAsync asks the simulated server, whose answers are the knob
//    "remoteConfig.serverValues" of "sdk.firebase" (an object of texts, numbers and booleans);
//  - the active values, which GetValue reads first: ActivateAsync makes the fetched values active and
//    keeps them in the data folder (kFileName), so that an offline run still has the values activated
//    in an earlier one.
// GetValue(key) answers the active value, else the default, else an empty static value.
//
// The tasks complete on the SDK's thread after the latency ("latency.min"/"latency.max"); their state
// changes happen at completion. A call switched to fail, scripted to fail (by call name) or failing by
// its "failures.<call>" chance faults its task and changes nothing; so does a fetch made while the
// network is NotReachable (net::Reachability). Every call and every completion is
// recorded under "firebase". Callable from any thread.
//
// The file of active values is read at the first use after start (or Reset). A file that cannot be
// used (cut short, not JSON, not an object of texts) gets one warning naming it, is set aside as
// "<name>.damaged" and counts as empty.
class FirebaseRemoteConfig {
public:
    enum class Call { SetDefaults, Fetch, Activate };

    static Task<void> SetDefaultsAsync(const std::map<std::string, DefaultValue>& defaults);
    // Asks the server unless values were fetched less than `cacheExpirationSeconds` ago (0: always).
    // A failed fetch keeps what was fetched before.
    static Task<void> FetchAsync(double cacheExpirationSeconds = 43200.0);
    // True when fetched values were there to activate; false when nothing new was fetched since the last
    // activation (the active values stay).
    static Task<bool> ActivateAsync();
    static ConfigValue GetValue(std::string_view key);

    static FailureSwitches<Call>& failures();
    // Forgets every value, the loaded file and the failure switches, and makes the tasks owed so far
    // never complete; for tests. The file stays.
    static void Reset();

    static constexpr std::string_view kFileName = "firebase_remote_config.json";

    FirebaseRemoteConfig() = delete;
};

}  // namespace platform::sdk::firebase
