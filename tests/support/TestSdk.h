#pragma once

#include <string>
#include <thread>

#include "platform/core/ThreadSafeHandlerList.h"
#include "platform/sdk/FailureSwitches.h"
#include "platform/sdk/SimulatedSdk.h"

namespace platform::test {

// A small SDK on the harness, the way a real one is written on it, for the harness's own tests: a request
// is recorded when made and answered later, filled or not, on the SDK's thread (Request) or on the main
// thread (RequestOnMainThread). Settings "sdk.<name>": latency.min/max, failures.Request,
// answers.fillRate, answers.network. A scripted outcome may carry {"filled": bool, "network": text}.
class TestSdk final : public sdk::SimulatedSdk {
public:
    struct Reply {
        std::string request;
        bool filled = false;
        std::string network;
        std::string error;
        double due = 0.0;         // the SDK time the answer was owed at
        double answeredAt = 0.0;  // the SDK time it ran at
        std::thread::id thread;
    };
    enum class Call { Request };

    explicit TestSdk(std::string name = "testsdk");
    ~TestSdk() override;

    void Request(const std::string& request);
    void RequestOnMainThread(const std::string& request);

    // Raised with each answer, on the thread that answers.
    ThreadSafeHandlerList<const Reply&> onAnswer;
    sdk::FailureSwitches<Call>& failures() { return failures_; }

private:
    void Send(const std::string& request, bool onMainThread);

    sdk::FailureSwitches<Call> failures_;
};

}  // namespace platform::test
