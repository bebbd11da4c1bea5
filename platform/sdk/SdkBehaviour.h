#pragma once

#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sdk {

// The knobs of one simulated SDK, read from the setting "sdk.<name>": a JSON object whose members are
// the knobs, nested by the dots of their paths ("latency.min" is {"latency": {"min": ...}}).
//
// The SDK declares each knob with its default (and, for numbers, its range); the defaults form the
// setting's registered default. A knob the file leaves out reads as its default; a knob of the wrong type
// or out of range, and a member no knob declares, get one warning naming the full key (for as long as
// the setting keeps that value) and read as the default. Values are read at each use, so a setting
// changed while running is followed. Thread-safe.
class SdkBehaviour {
public:
    explicit SdkBehaviour(std::string sdkName);
    SdkBehaviour(const SdkBehaviour&) = delete;
    SdkBehaviour& operator=(const SdkBehaviour&) = delete;

    // Declaration, while the SDK is being built.
    SdkBehaviour& Number(std::string path, double defaultValue, double min, double max);
    SdkBehaviour& Flag(std::string path, bool defaultValue);
    SdkBehaviour& Text(std::string path, std::string defaultValue);
    // A knob whose value is a JSON structure (a table of networks, ...). `check` answers what the value
    // must be when it is unusable, and an empty text when it is fine.
    using Check = std::function<std::string(const nlohmann::json&)>;
    SdkBehaviour& Structure(std::string path, nlohmann::json defaultValue, Check check);
    // The common latency pair: "latency.min" and "latency.max" in seconds, from 0 to 600.
    SdkBehaviour& Latency(double min, double max);
    // "failures.<call>": the chance (0 to 1) that a call of that name fails.
    SdkBehaviour& FailureRate(std::string call, double defaultValue = 0.0);

    // "sdk.<name>"
    const std::string& settingKey() const { return settingKey_; }
    // The declared defaults as one object, the setting's default.
    nlohmann::json Defaults() const;
    // Registers Defaults() with the settings (again, when it was already).
    void RegisterDefault() const;

    bool Declares(std::string_view path) const;

    // Reads; a path nobody declared throws std::logic_error (a fault of the SDK's code).
    double GetNumber(std::string_view path) const;
    bool GetFlag(std::string_view path) const;
    std::string GetText(std::string_view path) const;
    nlohmann::json GetStructure(std::string_view path) const;
    // The failure chance of a call, 0 when no rate was declared for it.
    double GetFailureRate(std::string_view call) const;
    // {latency.min, latency.max}, the smaller first.
    std::pair<double, double> GetLatency() const;

    // Forgets which bad values were already warned about.
    void ForgetWarnings();

private:
    enum class Type { Number, Flag, Text, Structure };
    struct Knob {
        std::string path;
        Type type;
        nlohmann::json defaultValue;
        double min = 0.0, max = 0.0;
        Check check = nullptr;
    };

    const Knob& Find(std::string_view path) const;
    nlohmann::json Read(std::string_view path) const;
    // Validates the setting's current value when it differs from the last one seen.
    void Refresh() const;

    std::string sdkName_;
    std::string settingKey_;
    std::vector<Knob> knobs_;

    mutable std::mutex mutex_;
    mutable nlohmann::json seen_;       // the setting's value last validated
    mutable nlohmann::json effective_;  // path -> value, after validation
    mutable bool fresh_ = false;
    mutable std::set<std::string> warned_;  // "key=value" texts already warned about
};

}  // namespace platform::sdk
