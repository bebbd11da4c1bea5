#include "platform/sdk/gameanalytics/GameAnalytics.h"

#include <stdexcept>
#include <string>

#include "platform/sdk/EventLog.h"

namespace platform::sdk::gameanalytics {
namespace {

// Records the call, then throws when its kind is switched to fail: the event log shows what was asked
// even when the SDK refused it.
void Send(GameAnalytics::Call kind, std::string_view call, nlohmann::ordered_json args) {
    const auto failure = GameAnalytics::failures().Failure(kind);
    EventLog::Record(GameAnalytics::kSdkName, call, std::move(args), failure ? *failure : std::string_view{});
    if (failure)
        throw std::runtime_error(*failure);
}

}  // namespace

std::string_view ToString(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Undefined:
            return "Undefined";
        case GAProgressionStatus::Start:
            return "Start";
        case GAProgressionStatus::Complete:
            return "Complete";
        case GAProgressionStatus::Fail:
            return "Fail";
    }
    return "Unknown";
}

std::string_view ToString(GAAdAction action) {
    switch (action) {
        case GAAdAction::Show:
            return "Show";
    }
    return "Unknown";
}

std::string_view ToString(GAAdType type) {
    switch (type) {
        case GAAdType::RewardedVideo:
            return "RewardedVideo";
        case GAAdType::Interstitial:
            return "Interstitial";
    }
    return "Unknown";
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

void GameAnalytics::Reset() {
    failures().Reset();
}

}  // namespace platform::sdk::gameanalytics
