#include "platform/sdk/SdkBehaviour.h"

#include <algorithm>
#include <stdexcept>

#include "platform/log/EscapeForLog.h"
#include "platform/log/Log.h"
#include "platform/storage/Settings.h"

namespace platform::sdk {
namespace {

using Json = nlohmann::json;

// Turns a dotted path into a JSON pointer, one level for each dot: "latency.min" becomes
// "/latency/min".
Json::json_pointer Pointer(std::string_view path) {
    std::string text = "/";
    for (char c : path) {
        text += c == '.' ? '/' : c;
    }
    return Json::json_pointer(text);
}

// Whole numbers go through an integer so that a warning reads "600" rather than "600.0"; 0.5 stays
// "0.5".
std::string FormatNumber(double v) {
    Json j = v;
    if (v == static_cast<double>(static_cast<long long>(v))) {
        j = static_cast<long long>(v);
    }
    return j.dump();
}

}  // namespace

// The key is built from the member, not the parameter, which has been moved from by then; this
// relies on sdkName_ being declared before settingKey_.
SdkBehaviour::SdkBehaviour(std::string sdkName)
    : sdkName_(std::move(sdkName)), settingKey_("sdk." + sdkName_) {}

SdkBehaviour& SdkBehaviour::Number(std::string path, double defaultValue, double min, double max) {
    knobs_.push_back({std::move(path), Type::Number, defaultValue, min, max});
    return *this;
}

SdkBehaviour& SdkBehaviour::Flag(std::string path, bool defaultValue) {
    knobs_.push_back({std::move(path), Type::Flag, defaultValue});
    return *this;
}

SdkBehaviour& SdkBehaviour::Text(std::string path, std::string defaultValue) {
    knobs_.push_back({std::move(path), Type::Text, std::move(defaultValue)});
    return *this;
}

// The two zeros only fill the range fields that stand before the check; a structure is judged by
// its check alone, and an empty check accepts any value.
SdkBehaviour& SdkBehaviour::Structure(std::string path, Json defaultValue, Check check) {
    knobs_.push_back({std::move(path), Type::Structure, std::move(defaultValue), 0.0, 0.0, std::move(check)});
    return *this;
}

SdkBehaviour& SdkBehaviour::Latency(double min, double max) {
    Number("latency.min", min, 0.0, 600.0);
    return Number("latency.max", max, 0.0, 600.0);
}

SdkBehaviour& SdkBehaviour::FailureRate(std::string call, double defaultValue) {
    return Number("failures." + call, defaultValue, 0.0, 1.0);
}

// Writing through a pointer creates the missing parent objects, so "latency.min" and "latency.max"
// end up as two members of one "latency" object.
Json SdkBehaviour::Defaults() const {
    Json out = Json::object();
    for (const auto& k : knobs_) {
        out[Pointer(k.path)] = k.defaultValue;
    }
    return out;
}

// Settings is called before the lock is taken. Clearing fresh_ makes the next read validate again
// even if the value looks the same.
void SdkBehaviour::RegisterDefault() const {
    Settings::RegisterDefault(settingKey_, Defaults());
    std::lock_guard lock(mutex_);
    fresh_ = false;
}

bool SdkBehaviour::Declares(std::string_view path) const {
    return std::any_of(knobs_.begin(), knobs_.end(), [&](const Knob& k) { return k.path == path; });
}

// Throws rather than returning null, so callers can use the result directly. The reference points
// into knobs_ and is good only until another knob is declared.
const SdkBehaviour::Knob& SdkBehaviour::Find(std::string_view path) const {
    for (const auto& k : knobs_) {
        if (k.path == path) {
            return k;
        }
    }
    throw std::logic_error("SDK '" + sdkName_ + "' has no setting " + std::string(path));
}

void SdkBehaviour::Refresh() const {
    std::vector<std::string> warnings;
    {
        std::lock_guard lock(mutex_);
        Json value = Settings::Get(settingKey_).value_or(Json::object());
        if (!value.is_object()) {
            value = Json::object();
        }
        if (fresh_ && value == seen_) {
            return;
        }

        auto warnOnce = [&](const std::string& key, const Json& bad, const std::string& text) {
            if (warned_.insert(key + "=" + bad.dump()).second) {
                warnings.push_back(text);
            }
        };

        effective_ = Json::object();
        for (const auto& k : knobs_) {
            const std::string key = settingKey_ + "." + k.path;
            const auto ptr = Pointer(k.path);
            Json chosen = k.defaultValue;
            if (value.contains(ptr)) {
                const Json& v = value[ptr];
                bool ok = false;
                std::string expected;
                switch (k.type) {
                    case Type::Number:
                        ok = v.is_number() && v.get<double>() >= k.min && v.get<double>() <= k.max;
                        expected = "a number from " + FormatNumber(k.min) + " to " + FormatNumber(k.max);
                        break;
                    case Type::Flag:
                        ok = v.is_boolean();
                        expected = "true or false";
                        break;
                    case Type::Text:
                        ok = v.is_string();
                        expected = "a text";
                        break;
                    case Type::Structure:
                        expected = k.check ? k.check(v) : std::string();
                        ok = expected.empty();
                        break;
                }
                if (ok) {
                    chosen = v;
                } else {
                    warnOnce(
                        key, v,
                        "SDK settings: '" + key + "' must be " + expected + "; its default stays in use");
                }
            }
            effective_[k.path] = std::move(chosen);
        }

        // Members that no knob declares are most likely misspelt knobs: say so rather than ignore them.
        auto isKnob = [&](const std::string& path) {
            return std::any_of(knobs_.begin(), knobs_.end(), [&](const Knob& k) { return k.path == path; });
        };
        auto isGroup = [&](const std::string& path) {
            return std::any_of(knobs_.begin(), knobs_.end(),
                               [&](const Knob& k) { return k.path.rfind(path + ".", 0) == 0; });
        };
        auto walk = [&](auto& self, const Json& object, const std::string& prefix) -> void {
            for (const auto& [name, member] : object.items()) {
                const std::string path = prefix.empty() ? name : prefix + "." + name;
                if (isKnob(path)) {
                    continue;
                }
                const std::string key = settingKey_ + "." + path;
                if (!isGroup(path)) {
                    warnOnce(
                        key, member,
                        "SDK settings: '" + EscapeForLog(key) + "' is not a known setting; it is ignored");
                } else if (!member.is_object()) {
                    warnOnce(key, member,
                             "SDK settings: '" + EscapeForLog(key) +
                                 "' must be an object; its defaults stay in use");
                } else {
                    self(self, member, path);
                }
            }
        };
        walk(walk, value, "");

        seen_ = std::move(value);
        fresh_ = true;
    }
    for (const auto& w : warnings) {
        Log::Warning(w);
    }
}

// Find is called just for its throw on an undeclared path. Refresh takes and releases the mutex
// itself, so the lock must come after it: the mutex is not recursive.
Json SdkBehaviour::Read(std::string_view path) const {
    Find(path);
    Refresh();
    std::lock_guard lock(mutex_);
    return effective_.at(std::string(path));
}

// The declared type is tested before reading, and validation admits only values of that type or
// the default, so the conversion fits.
double SdkBehaviour::GetNumber(std::string_view path) const {
    if (Find(path).type != Type::Number) {
        throw std::logic_error("SDK setting " + std::string(path) + " is not a number");
    }
    return Read(path).get<double>();
}

bool SdkBehaviour::GetFlag(std::string_view path) const {
    if (Find(path).type != Type::Flag) {
        throw std::logic_error("SDK setting " + std::string(path) + " is not a flag");
    }
    return Read(path).get<bool>();
}

std::string SdkBehaviour::GetText(std::string_view path) const {
    if (Find(path).type != Type::Text) {
        throw std::logic_error("SDK setting " + std::string(path) + " is not a text");
    }
    return Read(path).get<std::string>();
}

Json SdkBehaviour::GetStructure(std::string_view path) const {
    if (Find(path).type != Type::Structure) {
        throw std::logic_error("SDK setting " + std::string(path) + " is not a structure");
    }
    return Read(path);
}

// Asks Declares first because GetNumber would throw for a call that has no declared rate.
double SdkBehaviour::GetFailureRate(std::string_view call) const {
    const std::string path = "failures." + std::string(call);
    return Declares(path) ? GetNumber(path) : 0.0;
}

// Each bound is validated on its own, so a setting may have them reversed: min 5 and max 2 give
// {2, 5}.
std::pair<double, double> SdkBehaviour::GetLatency() const {
    const double a = GetNumber("latency.min"), b = GetNumber("latency.max");
    return {std::min(a, b), std::max(a, b)};
}

// Emptying warned_ is not enough: with fresh_ still set, an unchanged setting would skip
// validation and its bad values would not be reported again.
void SdkBehaviour::ForgetWarnings() {
    std::lock_guard lock(mutex_);
    warned_.clear();
    fresh_ = false;
}

}  // namespace platform::sdk
