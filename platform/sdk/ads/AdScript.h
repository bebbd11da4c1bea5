#pragma once

#include <string>
#include <utility>

#include "platform/sdk/SimulatedSdk.h"

// Scripted outcomes for the simulated ad SDKs, for tests: SimulatedSdk::ScriptNext(call, outcome) with
// the call's event-log name ("LoadInterstitial", "RewardedAd.ShowAd", ...). What a script leaves out is
// drawn from the knobs as usual.
//
// Members of a load's answer: "fill" (bool), "timeout" (bool), "network" (text, or null for none; a name of
// the table takes that row's revenues), "loadRevenue" and "paidRevenue" (number, or null for none),
// "expirySeconds". Of a show's: "secondsOnScreen", "reward" ("onTime", "late", "missing"),
// "rewardAfterSeconds", "lateSeconds". Of an initialisation's: "silent" (bool). Outcome::latency sets the
// answer's latency (a show's: until its display); Outcome::error fails the load, the display or the
// initialisation with that text.
namespace platform::sdk::ads::script {

inline Outcome Answer(nlohmann::json answer, std::optional<double> latency = std::nullopt) {
    Outcome o;
    o.answer = std::move(answer);
    o.latency = latency;
    return o;
}
inline Outcome Fails(std::string message, std::optional<double> latency = std::nullopt) {
    Outcome o;
    o.error = std::move(message);
    o.latency = latency;
    return o;
}
inline Outcome Fills(nlohmann::json more = nlohmann::json::object()) {
    more["fill"] = true;
    return Answer(std::move(more));
}
inline Outcome NoFill() {
    return Answer({{"fill", false}});
}
inline Outcome TimesOut() {
    return Answer({{"timeout", true}});
}
inline Outcome Silent() {
    return Answer({{"silent", true}});
}
inline Outcome RewardLate(double secondsAfterClose) {
    return Answer({{"reward", "late"}, {"lateSeconds", secondsAfterClose}});
}
inline Outcome RewardMissing() {
    return Answer({{"reward", "missing"}});
}

}  // namespace platform::sdk::ads::script
