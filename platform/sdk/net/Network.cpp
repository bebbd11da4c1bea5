/*
 * Simulates the device's network: how it is reached, and pings that end with a round trip, with no
 * reply or not at all. One process-wide simulator takes its behaviour from settings and scripted
 * outcomes. A Ping shares a small atomic state with it, and a delayed answer fills that state
 * unless the Ping is gone or a reset came first. A generation counter tells answers planned before
 * a reset from later ones.
 */
#include "platform/sdk/net/Network.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/core/EnumText.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/storage/Settings.h"

namespace platform::sdk::net {
namespace {

constexpr auto kReachabilityText =
    MakeEnumText<NetworkReachability>({{NetworkReachability::NotReachable, "NotReachable"},
                                       {NetworkReachability::ViaCarrier, "ViaCarrier"},
                                       {NetworkReachability::ViaLAN, "ViaLAN"}});

enum class PingResult { Reply, None, Never };
constexpr auto kPingResultText = MakeEnumText<PingResult>(
    {{PingResult::Reply, "reply"}, {PingResult::None, "none"}, {PingResult::Never, "never"}});

// Returns empty text for an accepted value, otherwise the wording of what is accepted. The type is
// tested first because get<std::string>() throws on JSON that is not a string.
std::string CheckReachability(const nlohmann::json& value) {
    if (value.is_string() && ReachabilityFromText(value.get<std::string>())) {
        return {};
    }
    return "\"NotReachable\", \"ViaCarrier\" or \"ViaLAN\"";
}

std::string CheckPingResult(const nlohmann::json& value) {
    if (value.is_string() && kPingResultText.FromText(value.get<std::string>())) {
        return {};
    }
    return "\"reply\", \"none\" or \"never\"";
}

}  // namespace

namespace detail {
// Lives in detail rather than in the unnamed namespace because the header has to name it for
// Ping's shared_ptr.
struct PingState {
    std::atomic<bool> done{false};
    // Starts at -1, so a ping that ends without a round trip needs no further write to read as "no
    // reply".
    std::atomic<int> time{-1};
};
}  // namespace detail

namespace {

class NetSim final : public SimulatedSdk {
public:
    NetSim()
        : SimulatedSdk(std::string(Network::kSdkName), [](SdkBehaviour& b) {
              b.Latency(0.02, 0.08)
                  .Structure("reachability", "ViaLAN", CheckReachability)
                  .Structure("ping.outcome", "reply", CheckPingResult);
          }) {}

    NetworkReachability Reachability() const {
        const auto text = behaviour().GetStructure("reachability");
        return ReachabilityFromText(text.get<std::string>()).value_or(NetworkReachability::ViaLAN);
    }

    // Settles the outcome at the start of the ping; only its delivery is delayed. A malformed
    // address ends on the caller's thread before Decide is reached, with time left at -1.
    void StartPing(const std::string& address, const std::shared_ptr<detail::PingState>& state) {
        if (!IsDottedIPv4(address)) {
            Record("Ping", {{"address", address}}, "not a dotted IPv4 address");
            state->done.store(true);
            return;
        }
        Outcome outcome = Decide("Ping");
        PingResult result = PingResult::Reply;
        // A scripted result takes precedence over the knob. Scripted text that names no known
        // result counts as a reply and does not fall back to the knob.
        if (outcome.answer.contains("result") && outcome.answer["result"].is_string()) {
            result = kPingResultText.FromText(outcome.answer["result"].get<std::string>()).value_or(result);
        } else {
            result = kPingResultText.FromText(behaviour().GetStructure("ping.outcome").get<std::string>())
                         .value_or(result);
        }
        // Comes after both sources, so an error or a missing network turns even "never" into a
        // ping that finishes without a reply.
        if (!outcome.error.empty() || Reachability() == NetworkReachability::NotReachable) {
            result = PingResult::None;
        }
        Record("Ping", {{"address", address}, {"result", kPingResultText.ToText(result)}}, outcome.error);
        // The call is already recorded, but no answer is planned, so isDone() stays false.
        if (result == PingResult::Never) {
            return;
        }
        // value_or evaluates its argument first, so a latency is drawn even when the outcome
        // brings its own.
        const double latency = outcome.latency.value_or(DrawLatency());
        // The reported time is the simulated delay itself: 0.0456 s gives lround(45.6), which is
        // 46 ms.
        const int roundTrip =
            result == PingResult::Reply ? static_cast<int>(std::lround(latency * 1000.0)) : -1;
        const std::uint64_t generation = generation_.load();
        // The state is held weakly so that a pending answer does not keep a dropped Ping's state
        // alive. The answer is still recorded in that case.
        Answer(latency,
               [this, generation, address, roundTrip, weak = std::weak_ptr<detail::PingState>(state)] {
                   if (generation_.load() != generation) {
                       return;
                   }
                   Record("PingAnswered", {{"address", address}, {"time", roundTrip}});
                   if (auto s = weak.lock()) {
                       // The time is stored before done, so a reader that sees done as true also
                       // sees the final time.
                       s->time.store(roundTrip);
                       s->done.store(true);
                   }
               });
    }

    // Raising the generation silences pending answers; their pings stay unfinished.
    void Reset() {
        generation_.fetch_add(1);
        ClearScript();
    }

private:
    std::atomic<std::uint64_t> generation_{0};
};

NetSim& Sdk() {
    static auto* sdk = new NetSim();  // never destroyed: SDK threads may outlive statics
    return *sdk;
}

}  // namespace

std::string_view ToString(NetworkReachability reachability) {
    return kReachabilityText.ToText(reachability, "ViaLAN");
}

std::optional<NetworkReachability> ReachabilityFromText(std::string_view text) {
    return kReachabilityText.FromText(text);
}

NetworkReachability Reachability() {
    return Sdk().Reachability();
}

void SetReachability(NetworkReachability reachability) {
    // Reads the whole setting, changes one key and writes it back, which keeps the other knobs. A
    // setting that is not an object is replaced by an empty one first, since it could not be
    // indexed by key.
    const std::string& key = Sdk().behaviour().settingKey();
    nlohmann::json value = Settings::Get(key).value_or(nlohmann::json::object());
    if (!value.is_object()) {
        value = nlohmann::json::object();
    }
    value["reachability"] = std::string(ToString(reachability));
    Settings::SetOverride(key, std::move(value));
}

bool IsDottedIPv4(std::string_view text) {
    int parts = 0;
    std::size_t i = 0;
    while (true) {
        std::size_t start = i;
        int value = 0;
        // Stopping at three digits keeps value at 999 or less. A fourth digit is then met where a
        // dot is expected: "1234.1.1.1" fails there.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3) {
            value = value * 10 + (text[i] - '0');
            ++i;
        }
        const std::size_t digits = i - start;
        // An empty part covers "1..1.1" and a trailing dot as in "1.1.1."; the last test refuses
        // "01" but lets a single "0" through.
        if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) {
            return false;
        }
        ++parts;
        if (i == text.size()) {
            return parts == 4;
        }
        if (text[i] != '.' || parts == 4) {
            return false;
        }
        ++i;
    }
}

Ping::Ping(std::string address)
    : address_(std::move(address)), state_(std::make_shared<detail::PingState>()) {
    Sdk().StartPing(address_, state_);
}

bool Ping::isDone() const {
    return state_->done.load();
}

int Ping::time() const {
    return state_->time.load();
}

SimulatedSdk& Network::simulation() {
    return Sdk();
}

void Network::Reset() {
    Sdk().Reset();
}

namespace {
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Add("Network", [] { Network::Reset(); });
}  // namespace

}  // namespace platform::sdk::net
