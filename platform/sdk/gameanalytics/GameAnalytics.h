#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sdk/FailureSwitches.h"

namespace platform::sdk {
class SimulatedSdk;
}

namespace platform::sdk::gameanalytics {

// The numeric values are the SDK's own and are part of what is recorded.
enum class GAProgressionStatus : std::int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class GAAdAction : std::int32_t { Show = 2 };
enum class GAAdType : std::int32_t { RewardedVideo = 2, Interstitial = 4 };

std::string_view ToString(GAProgressionStatus status);
std::string_view ToString(GAAdAction action);
std::string_view ToString(GAAdType type);

// Simulated GameAnalytics: the events the game sends. Every call is recorded in the SDK event log
// under "gameanalytics"; a call kind switched to fail records the call with its error and throws
// std::runtime_error; so does a call that its script or its settings' failure chance makes fail.
// Callable from any thread.
class GameAnalytics {
public:
    enum class Call { Progression, Design, Business, Ad, CustomId, Initialize, CustomDimension };

    // The user id the events are sent under; set before Initialize.
    static void SetCustomId(std::string_view customId);
    // Recorded with the custom id given so far; a second call is recorded and changes nothing.
    static void Initialize();
    static bool IsInitialized();
    static void SetCustomDimension01(std::string_view dimension);
    static std::string customDimension01();
    // The custom id the game gave, empty until SetCustomId.
    static std::string customId();

    // The SDK's own feeds of paid impressions: from then on every MAX revenue-paid callback (banner,
    // interstitial, rewarded) or every LevelPlay impression-data record is recorded as
    // "MaxImpression" / "IronSourceImpression", on the ad SDK's thread. A feed is joined once per process
    // (until Reset): a later call is recorded with "alreadySubscribed" true and adds nothing, so no
    // impression is counted twice.
    static void SubscribeMaxImpressions();
    static void SubscribeIronSourceImpressions();

    static void NewProgressionEvent(GAProgressionStatus status, std::string_view progression01);
    static void NewProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                                    std::int32_t score);
    static void NewDesignEvent(std::string_view eventName);
    static void NewBusinessEvent(std::string_view currency, std::int32_t amount, std::string_view itemType,
                                 std::string_view itemId, std::string_view cartType);
    static void NewAdEvent(GAAdAction adAction, GAAdType adType, std::string_view adSdkName,
                           std::string_view adPlacement);

    static FailureSwitches<Call>& failures();
    // The harness side: settings, scripted outcomes (by call name, e.g. "NewDesignEvent").
    static SimulatedSdk& simulation();
    // Switches every failure off, forgets the script, the custom id and dimension, the initialisation and
    // the impression feeds; for tests.
    static void Reset();

    static constexpr std::string_view kSdkName = "gameanalytics";

    GameAnalytics() = delete;
};

}  // namespace platform::sdk::gameanalytics
