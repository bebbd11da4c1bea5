#include "platform/sdk/gameanalytics/GameAnalytics.h"

#include <stdexcept>
#include <string>

#include "platform/core/EnumText.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/SimulatedSdk.h"

namespace platform::sdk::gameanalytics {
namespace {

// The events go out at once and are recorded as they are sent; the settings give each call a failure
// chance ("sdk.gameanalytics": failures.<call>).
class GameAnalyticsSdk final : public SimulatedSdk {
public:
    GameAnalyticsSdk()
        : SimulatedSdk(std::string(GameAnalytics::kSdkName), [](SdkBehaviour& b) {
              for (const char* call :
                   {"NewProgressionEvent", "NewDesignEvent", "NewBusinessEvent", "NewAdEvent"}) {
                  b.FailureRate(call);
              }
          }) {}

    // Records the call, then throws when it fails: the event log shows what was asked even when the SDK
    // refused it. A failure switch wins over the script and the settings.
    void Send(GameAnalytics::Call kind, std::string_view call, nlohmann::ordered_json args) {
        std::string error;
        if (auto failure = GameAnalytics::failures().Failure(kind)) {
            error = *failure;
        } else {
            error = Decide(call).error;
        }
        Record(call, std::move(args), error);
        if (!error.empty()) {
            throw std::runtime_error(error);
        }
    }
};

GameAnalyticsSdk& Sdk() {
    static auto* sdk = new GameAnalyticsSdk();  // never destroyed: SDK threads may outlive statics
    return *sdk;
}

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

FailureSwitches<GameAnalytics::Call>& GameAnalytics::failures() {
    static auto* switches = new FailureSwitches<Call>();  // never destroyed: SDK threads may outlive statics
    return *switches;
}

SimulatedSdk& GameAnalytics::simulation() {
    return Sdk();
}

void GameAnalytics::Reset() {
    failures().Reset();
    Sdk().ClearScript();
}

namespace {
[[maybe_unused]] const bool kResetRegistered =
    ResetRegistry::Add("GameAnalytics", [] { GameAnalytics::Reset(); });
}  // namespace

}  // namespace platform::sdk::gameanalytics
