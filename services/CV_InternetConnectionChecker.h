#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/ResetRegistry.h"
#include "platform/timing/Routine.h"

namespace platform {
class Component;
}

namespace cv {

// Answers, on demand, whether the device is really online: the platform's reachability first and,
// when that reports a network, a ping of the public host within `timeout` seconds of scaled time.
// One check at a time; a request made while one runs is dropped without an answer. The routines run
// on the runner the caller gives, so they stop with the runner's object.
class CV_InternetConnectionChecker {
public:
    // The pinged host: the setting "net.pingHost" (kDefaultHost by default). A value that is not a
    // dotted IPv4 address gets one settings warning and the default is pinged instead.
    static std::string remoteHost();
    static inline float timeout = 2.0f;
    static inline bool isChecking = false;

    // Returns at once. The callback is called later on the main thread with true only when a ping came
    // back with a reply, or never when a check is already running (or the runner cannot run routines).
    static void CheckInternetConnection(platform::Component& runner, std::function<void(bool)> callback);
    // True when the platform's reachability reports a network.
    static bool IsPotentiallyConnectedToInternet();

    static constexpr std::string_view kHostSetting = "net.pingHost";
    static constexpr std::string_view kDefaultHost = "1.1.1.1";

    CV_InternetConnectionChecker() = delete;

private:
    static platform::Routine CheckRoutine(std::function<void(bool)> callback);
    static platform::Routine PingRoutine(std::function<void(bool)> callback);

    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("CV_InternetConnectionChecker", [] {
            timeout = 2.0f;
            isChecking = false;
        });
};

}  // namespace cv
