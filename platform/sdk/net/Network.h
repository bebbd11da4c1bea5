#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::sdk {
class SimulatedSdk;
}

namespace platform::sdk::net {

namespace detail {
struct PingState;
}

// What the device's network looks like to the platform: no network, a carrier's data network, or a
// local (Wi-Fi or cable) network.
enum class NetworkReachability { NotReachable, ViaCarrier, ViaLAN };
std::string_view ToString(NetworkReachability reachability);
std::optional<NetworkReachability> ReachabilityFromText(std::string_view text);

// The device's reachability now: the knob "reachability" of "sdk.net" ("NotReachable", "ViaCarrier"
// or "ViaLAN"; "ViaLAN" by default; another value gets the settings' one warning and reads as the
// default). Read at each call, so a setting switched while running is followed. Callable from any
// thread; every simulated SDK that needs the network asks this.
NetworkReachability Reachability();
// Switches the knob by a settings override (the rest of "sdk.net" is kept); for tests and tools.
void SetReachability(NetworkReachability reachability);

// True for four decimal numbers 0 to 255 joined by dots ("1.1.1.1"), without signs, spaces or
// leading zeros.
bool IsDottedIPv4(std::string_view text);

// A ping of one IPv4 address, started when made. Its answer comes on the network SDK's thread after
// the knobs "latency.min"/"latency.max" (seconds); from then on isDone() is true and time() is the
// round trip in whole milliseconds, or -1 when no reply came. Outcomes, by the knob "ping.outcome" or a
// scripted outcome of the call "Ping" with {"result": ...}:
//  - "reply": done, with the round trip;
//  - "none": done, no reply (time -1);
//  - "never": the ping never finishes.
// While the network is NotReachable, and for an address that is not dotted IPv4, the ping ends with no
// reply (the address case at once, with an error in the event log). The call is recorded as "Ping", its
// answer as "PingAnswered". isDone() and time() may be read from any thread; dropping the Ping before its
// answer is safe.
class Ping {
public:
    explicit Ping(std::string address);

    const std::string& ip() const { return address_; }
    bool isDone() const;
    int time() const;

private:
    std::string address_;
    std::shared_ptr<detail::PingState> state_;
};

class Network {
public:
    static SimulatedSdk& simulation();
    // Makes the answers owed so far fall silent and clears the script; for tests.
    static void Reset();

    static constexpr std::string_view kSdkName = "net";

    Network() = delete;
};

}  // namespace platform::sdk::net
