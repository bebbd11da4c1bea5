#include "services/CV_InternetConnectionChecker.h"

#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"
#include "platform/sdk/net/Network.h"
#include "platform/storage/Settings.h"

namespace cv {
namespace {

// A host of another form is refused when the settings are read, once, so that every ping of the run
// goes to the default.
const bool kDefaultRegistered = [] {
    platform::Settings::RegisterDefault(
        CV_InternetConnectionChecker::kHostSetting, std::string(CV_InternetConnectionChecker::kDefaultHost),
        platform::SettingForm{"a dotted IPv4 address", [](const platform::JsonValue& value) {
                                  return value.IsString() &&
                                         platform::sdk::net::IsDottedIPv4(value.AsString());
                              }});
    return true;
}();

// Clears the running mark however the check routine ends: finished, thrown out of, or stopped because
// the runner's object was deactivated or destroyed mid-check (its frame is destroyed then). Without it a
// check cut short would leave every later request dropped.
struct CheckingMark {
    CheckingMark() { CV_InternetConnectionChecker::isChecking = true; }
    ~CheckingMark() { CV_InternetConnectionChecker::isChecking = false; }
    CheckingMark(const CheckingMark&) = delete;
    CheckingMark& operator=(const CheckingMark&) = delete;
};

}  // namespace

std::string CV_InternetConnectionChecker::remoteHost() {
    (void)kDefaultRegistered;
    return platform::Settings::GetString(kHostSetting, kDefaultHost);
}

void CV_InternetConnectionChecker::CheckInternetConnection(platform::Component& runner,
                                                           std::function<void(bool)> callback) {
    if (isChecking) {
        return;
    }
    runner.StartRoutine(CheckRoutine(std::move(callback)));
}

bool CV_InternetConnectionChecker::IsPotentiallyConnectedToInternet() {
    return platform::sdk::net::Reachability() != platform::sdk::net::NetworkReachability::NotReachable;
}

platform::Routine CV_InternetConnectionChecker::CheckRoutine(std::function<void(bool)> callback) {
    const CheckingMark mark;
    if (!IsPotentiallyConnectedToInternet()) {
        platform::Log::Message("CV_InternetCheck: is potentially connected: FALSE!!!");
        if (callback) {
            callback(false);
        }
        co_return;
    }
    platform::Log::Message("CV_InternetCheck: is potentially connected: TRUE!!!");
    co_await PingRoutine(std::move(callback));
}

platform::Routine CV_InternetConnectionChecker::PingRoutine(std::function<void(bool)> callback) {
    const platform::sdk::net::Ping ping(remoteHost());
    const float start = platform::Time::time();
    while (!ping.isDone() && platform::Time::time() - start < timeout) {
        co_await platform::NextFrame{};
    }
    // A ping that finished without a reply (time -1) is no sign of a connection.
    const bool connected = ping.isDone() && ping.time() >= 0;
    platform::Log::Message(connected ? "CV_InternetCheck: ping result : CONNECTED!!!"
                                     : "CV_InternetCheck: ping result : NOT CONNECTED!!!");
    if (callback) {
        callback(connected);
    }
}

}  // namespace cv
