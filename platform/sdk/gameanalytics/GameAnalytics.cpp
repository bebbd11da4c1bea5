/*
 * Turns analytics calls into records in the SDK event log, and can make each call fail on demand.
 * A public event or setter goes through Send, which picks an error from the failure switches or
 * the simulation's decision, writes the record, then throws if there was an error. The setters
 * touch the shared state only after Send has returned, so a refused call leaves that state as it
 * was. The two impression feeds work the other way: they hook handlers into the ad SDKs' lists,
 * and those handlers write straight to the event log without any failure check. One mutex guards
 * the shared state, and Reset undoes both the state and the hooks.
 */
#include "platform/sdk/gameanalytics/GameAnalytics.h"

#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/EnumText.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"

namespace platform::sdk::gameanalytics {
namespace {

// The events go out at once and are recorded as they are sent; the settings give each call a failure
// chance ("sdk.gameanalytics": failures.<call>).
class GameAnalyticsSdk final : public SimulatedSdk {
public:
    GameAnalyticsSdk()
        : SimulatedSdk(std::string(GameAnalytics::kSdkName), [](SdkBehaviour& b) {
              // These are the same strings the public methods pass to Send, which hands them on to
              // Decide and Record. A new call needs its name here as well to get a failure rate of
              // its own.
              for (const char* call : {"NewProgressionEvent", "NewDesignEvent", "NewBusinessEvent",
                                       "NewAdEvent", "SetCustomId", "Initialize", "SetCustomDimension01"}) {
                  b.FailureRate(call);
              }
          }) {}

    // Records the call, then throws when it fails: the event log shows what was asked even when the SDK
    // refused it. A failure switch wins over the script and the settings.
    void Send(GameAnalytics::Call kind, std::string_view call, nlohmann::ordered_json args) {
        // An empty text means success all the way down: it is what gets recorded and what decides
        // whether to throw.
        std::string error;
        if (auto failure = GameAnalytics::failures().Failure(kind)) {
            error = *failure;
        } else {
            // Reached only when no switch is set for this kind, so a switched failure never asks
            // the simulation for a decision.
            error = Decide(call).error;
        }
        // The record must come before the throw, otherwise a refused call would leave no trace.
        // Only the arguments are moved; the error is still needed below.
        Record(call, std::move(args), error);
        if (!error.empty()) {
            throw std::runtime_error(error);
        }
    }
};

// The mutex guards every other field. It is not recursive, so code holding it must not call
// customId(), IsInitialized() or other methods that lock it again.
struct State {
    std::mutex mutex;
    std::string customId;
    bool initialized = false;
    std::string dimension01;
    bool maxSubscribed = false;
    bool ironSourceSubscribed = false;
    // One entry per joined handler list: three after the MAX feed is joined, one more after the
    // LevelPlay feed. Reset runs them.
    std::vector<std::function<void()>> unsubscribe;
};

State& S() {
    static auto* state = new State();  // never destroyed: SDK threads may outlive statics
    return *state;
}

// Runs on whatever thread raises the callback. With no ad info the record still appears, holding
// only the ad unit identifier; a missing network name is written as JSON null so that the key
// stays present.
void RecordMaxImpression(const std::string& adUnit, const max::AdInfoPtr& info) {
    nlohmann::ordered_json args = {{"adUnitIdentifier", adUnit}};
    if (info) {
        args["adFormat"] = info->AdFormat;
        args["networkName"] = info->NetworkName ? nlohmann::ordered_json(*info->NetworkName) : nullptr;
        args["revenue"] = info->Revenue;
    }
    EventLog::Record(GameAnalytics::kSdkName, "MaxImpression", std::move(args));
}

void RecordIronSourceImpression(const levelplay::ImpressionDataPtr& data) {
    // Starts as an explicit empty object, because a default-built JSON value is null: an
    // impression without data is then recorded as {} and not as null.
    nlohmann::ordered_json args = nlohmann::ordered_json::object();
    if (data) {
        args["adNetwork"] = data->adNetwork ? nlohmann::ordered_json(*data->adNetwork) : nullptr;
        args["adUnit"] = data->adUnit ? nlohmann::ordered_json(*data->adUnit) : nullptr;
        args["instanceName"] = data->instanceName;
        args["revenue"] = data->revenue ? nlohmann::ordered_json(*data->revenue) : nullptr;
    }
    EventLog::Record(GameAnalytics::kSdkName, "IronSourceImpression", std::move(args));
}

GameAnalyticsSdk& Sdk() {
    static auto* sdk = new GameAnalyticsSdk();  // never destroyed: SDK threads may outlive statics
    return *sdk;
}

// Lets the static methods below send without naming the simulation object, which is built on the
// first use of Sdk().
void Send(GameAnalytics::Call kind, std::string_view call, nlohmann::ordered_json args) {
    Sdk().Send(kind, call, std::move(args));
}

}  // namespace

constexpr auto kProgressionText =
    MakeEnumText<GAProgressionStatus>({{GAProgressionStatus::Undefined, "Undefined"},
                                       {GAProgressionStatus::Start, "Start"},
                                       {GAProgressionStatus::Complete, "Complete"},
                                       {GAProgressionStatus::Fail, "Fail"}});
constexpr auto kAdActionText = MakeEnumText<GAAdAction>({{GAAdAction::Show, "Show"}});
constexpr auto kAdTypeText = MakeEnumText<GAAdType>(
    {{GAAdType::RewardedVideo, "RewardedVideo"}, {GAAdType::Interstitial, "Interstitial"}});

// A value outside the table, such as an integer cast to the enum, yields "Unknown" instead of
// failing.
std::string_view ToString(GAProgressionStatus status) {
    return kProgressionText.ToText(status, "Unknown");
}

std::string_view ToString(GAAdAction action) {
    return kAdActionText.ToText(action, "Unknown");
}

std::string_view ToString(GAAdType type) {
    return kAdTypeText.ToText(type, "Unknown");
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, std::string_view progression01) {
    Send(Call::Progression, "NewProgressionEvent",
         {{"status", ToString(status)}, {"progression01", std::string(progression01)}});
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                                        std::int32_t score) {
    // Shares its kind and call name with the overload without a score, so one switch or script
    // entry covers both. Only the "score" key tells their records apart.
    Send(Call::Progression, "NewProgressionEvent",
         {{"status", ToString(status)}, {"progression01", std::string(progression01)}, {"score", score}});
}

void GameAnalytics::NewDesignEvent(std::string_view eventName) {
    Send(Call::Design, "NewDesignEvent", {{"eventName", std::string(eventName)}});
}

void GameAnalytics::NewBusinessEvent(std::string_view currency, std::int32_t amount,
                                     std::string_view itemType, std::string_view itemId,
                                     std::string_view cartType) {
    Send(Call::Business, "NewBusinessEvent",
         {{"currency", std::string(currency)},
          {"amount", amount},
          {"itemType", std::string(itemType)},
          {"itemId", std::string(itemId)},
          {"cartType", std::string(cartType)}});
}

void GameAnalytics::NewAdEvent(GAAdAction adAction, GAAdType adType, std::string_view adSdkName,
                               std::string_view adPlacement) {
    Send(Call::Ad, "NewAdEvent",
         {{"adAction", ToString(adAction)},
          {"adType", ToString(adType)},
          {"adSdkName", std::string(adSdkName)},
          {"adPlacement", std::string(adPlacement)}});
}

void GameAnalytics::SetCustomId(std::string_view customId) {
    // Send throws on failure, so the id below is stored only when the call was accepted; after a
    // refused call customId() still returns the previous one. The lock is taken afterwards, so it
    // is not held while the record is written.
    Send(Call::CustomId, "SetCustomId", {{"customId", std::string(customId)}});
    std::lock_guard lock(S().mutex);
    S().customId = std::string(customId);
}

void GameAnalytics::Initialize() {
    std::string customId;
    bool already;
    {
        // Copies what the record needs and releases the lock before Send, which does its own work
        // and may throw.
        std::lock_guard lock(S().mutex);
        customId = S().customId;
        already = S().initialized;
    }
    // If this throws, the flag stays as it was: a first call that fails is followed by one that
    // again records "alreadyInitialized" false.
    Send(Call::Initialize, "Initialize", {{"customId", customId}, {"alreadyInitialized", already}});
    std::lock_guard lock(S().mutex);
    S().initialized = true;
}

bool GameAnalytics::IsInitialized() {
    std::lock_guard lock(S().mutex);
    return S().initialized;
}

void GameAnalytics::SetCustomDimension01(std::string_view dimension) {
    // Same order as SetCustomId: a refused call throws here and the stored dimension does not
    // change.
    Send(Call::CustomDimension, "SetCustomDimension01", {{"dimension", std::string(dimension)}});
    std::lock_guard lock(S().mutex);
    S().dimension01 = std::string(dimension);
}

std::string GameAnalytics::customId() {
    std::lock_guard lock(S().mutex);
    return S().customId;
}

std::string GameAnalytics::customDimension01() {
    std::lock_guard lock(S().mutex);
    return S().dimension01;
}

void GameAnalytics::SubscribeMaxImpressions() {
    std::unique_lock lock(S().mutex);
    // Testing and setting the flag in one step under the lock means that of two threads calling at
    // once, just one sees false and subscribes.
    const bool already = std::exchange(S().maxSubscribed, true);
    if (!already) {
        auto& c = max::MaxSdkCallbacks::Banner().OnAdRevenuePaidEvent;
        auto& i = max::MaxSdkCallbacks::Interstitial().OnAdRevenuePaidEvent;
        auto& r = max::MaxSdkCallbacks::Rewarded().OnAdRevenuePaidEvent;
        // The same handler joins all three lists, so a record does not say which list it came from
        // except through the ad info's format.
        for (auto* list : {&c, &i, &r}) {
            const auto token = list->Subscribe(&RecordMaxImpression);
            // Keeps a pointer to the list itself along with its token, since a token is handed
            // back to the list that gave it out.
            S().unsubscribe.emplace_back([list, token] { list->Unsubscribe(token); });
        }
    }
    // The flag and the tokens are complete by now, so the log is written without holding the
    // state's lock.
    lock.unlock();
    EventLog::Record(kSdkName, "SubscribeMaxImpressions", {{"alreadySubscribed", already}});
}

void GameAnalytics::SubscribeIronSourceImpressions() {
    std::unique_lock lock(S().mutex);
    // Has its own flag, so joining one feed neither blocks nor implies joining the other.
    const bool already = std::exchange(S().ironSourceSubscribed, true);
    if (!already) {
        auto* list = &levelplay::LevelPlay::OnImpressionDataReady();
        const auto token = list->Subscribe(&RecordIronSourceImpression);
        S().unsubscribe.emplace_back([list, token] { list->Unsubscribe(token); });
    }
    lock.unlock();
    EventLog::Record(kSdkName, "SubscribeIronSourceImpressions", {{"alreadySubscribed", already}});
}

FailureSwitches<GameAnalytics::Call>& GameAnalytics::failures() {
    static auto* switches = new FailureSwitches<Call>();  // never destroyed: SDK threads may outlive statics
    return *switches;
}

// Returns the very object Send asks for decisions, so outcomes scripted through it apply to the
// next matching calls.
SimulatedSdk& GameAnalytics::simulation() {
    return Sdk();
}

void GameAnalytics::Reset() {
    failures().Reset();
    Sdk().ClearScript();
    std::vector<std::function<void()>> unsubscribe;
    {
        std::lock_guard lock(S().mutex);
        // Takes the functions out under the lock and runs them after it is released, so no handler
        // list is called with the state locked. The swap also leaves the stored vector empty, so a
        // second Reset does not repeat them.
        unsubscribe.swap(S().unsubscribe);
        S().customId.clear();
        S().initialized = false;
        S().dimension01.clear();
        S().maxSubscribed = S().ironSourceSubscribed = false;
    }
    // The subscribed flags are already cleared, so a handler left behind here would be joined by a
    // second one on the next subscribe, and each impression would be recorded twice.
    for (auto& u : unsubscribe) {
        u();
    }
}

namespace {
// Only the initialiser matters: it registers the reset while globals are being set up. Nothing
// reads the value, hence the attribute.
[[maybe_unused]] const bool kResetRegistered =
    ResetRegistry::Add("GameAnalytics", [] { GameAnalytics::Reset(); });
}  // namespace

}  // namespace platform::sdk::gameanalytics
