#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdk/SimulatedSdk.h"

// The one simulated SDK behind the Firebase classes (analytics, the app's dependency check, remote
// config): one "sdk.firebase" setting, one worker thread, one generator. Used by the Firebase sources
// only; callers use the public classes.
namespace platform::sdk::firebase::detail {

class FirebaseSimulation final : public SimulatedSdk {
public:
    static FirebaseSimulation& Get();

    // The scripted or drawn outcome of a call; public for the classes sharing this SDK.
    Outcome DecideCall(std::string_view call) { return Decide(call); }
    void RecordCall(std::string_view call, nlohmann::ordered_json args, std::string_view error = {}) const {
        Record(call, std::move(args), error);
    }
    // Runs `answer` on the worker after `delay`, unless the SDK was reset meanwhile.
    void AnswerLater(double delay, std::function<void()> answer);
    // The latency of an outcome: the scripted one, else drawn from the knobs.
    double LatencyOf(const Outcome& outcome);

    // Makes every answer owed so far fall silent.
    void Forget() { generation_.fetch_add(1); }

private:
    FirebaseSimulation();
    std::atomic<std::uint64_t> generation_{0};
};

}  // namespace platform::sdk::firebase::detail
