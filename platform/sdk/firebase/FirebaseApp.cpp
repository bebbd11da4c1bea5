/*
 * Answers the dependency check from the shared Firebase simulation and converts statuses to and
 * from text. The outcome and the status are settled when the call is made; the worker later
 * records the completion and then completes the task with that status or with the error.
 */
#include "platform/sdk/firebase/FirebaseApp.h"

#include "platform/core/EnumText.h"
#include "platform/sdk/firebase/FirebaseSimulation.h"

namespace platform::sdk::firebase {
namespace {

constexpr auto kStatusText = MakeEnumText<DependencyStatus>({
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
});

}  // namespace

// A value outside the table reads as the catch-all name.
std::string_view ToString(DependencyStatus status) {
    return kStatusText.ToText(status, "UnavailableOther");
}

std::optional<DependencyStatus> DependencyStatusFromText(std::string_view text) {
    return kStatusText.FromText(text);
}

SimulatedSdk& FirebaseApp::simulation() {
    return detail::FirebaseSimulation::Get();
}

Task<DependencyStatus> FirebaseApp::CheckAndFixDependenciesAsync() {
    auto& sdk = detail::FirebaseSimulation::Get();
    const Outcome outcome = sdk.DecideCall("CheckAndFixDependenciesAsync");
    // The setting gives the status unless the script's answer holds a text under "status"; one of
    // another type is ignored. With "Available" set, a script saying "UnavailableUpdating" wins,
    // and one saying "Busy" ends as UnavailableOther.
    std::string statusText = sdk.behaviour().GetStructure("dependencies.status").get<std::string>();
    if (const auto it = outcome.answer.find("status"); it != outcome.answer.end() && it->is_string()) {
        statusText = it->get<std::string>();
    }
    // A scripted status that names none counts as the catch-all, as an unknown platform answer would.
    const DependencyStatus status =
        DependencyStatusFromText(statusText).value_or(DependencyStatus::UnavailableOther);
    sdk.RecordCall("CheckAndFixDependenciesAsync", nlohmann::ordered_json::object());

    Task<DependencyStatus> task;
    // The lambda holds its own copy of the task and the settled status, so changing the setting
    // during the latency does not alter this answer.
    sdk.AnswerLater(sdk.LatencyOf(outcome), [task, status, error = outcome.error] {
        auto& s = detail::FirebaseSimulation::Get();
        if (!error.empty()) {
            s.RecordCall("DependencyCheckCompleted", nlohmann::ordered_json::object(), error);
            task.SetException(error);
            return;
        }
        // Recorded before SetResult, so whoever waits on the task already finds the completion in
        // the log.
        s.RecordCall("DependencyCheckCompleted", {{"status", ToString(status)}});
        task.SetResult(status);
    });
    return task;
}

}  // namespace platform::sdk::firebase
