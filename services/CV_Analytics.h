#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "mediation/VORA_AdInfo.h"
#include "mediation/VORA_Enums.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"

namespace cv {

// Turns the game's moments into analytics events: GameAnalytics progression, design, business and ad
// events, and a Firebase "level_up" for a completed level; paid ad impressions go to Firebase
// ("ad_impression") and Singular (ad revenue). Every game-side event is first written as a
// debug line through CV_Logs with the prefix "CV_ANALYTICS:". Stateless; main thread.
class CV_Analytics {
public:
    using GAProgressionStatus = platform::sdk::gameanalytics::GAProgressionStatus;
    using GAAdAction = platform::sdk::gameanalytics::GAAdAction;
    using GAAdType = platform::sdk::gameanalytics::GAAdType;

    static constexpr std::string_view kPrefix = "CV_ANALYTICS:";

    // score -1 means none: the progression event is then sent without a score. A failing SDK call
    // reaches the caller, as it does for ItemClaimed, UsedPerk and IAP.
    static void Progression(GAProgressionStatus status, std::int32_t level, std::int32_t score);
    static void ItemClaimed(std::string_view location, std::string_view itemID);
    static void UsedPerk(std::string_view perkName, std::int32_t levelNumber);
    static void IAP(std::string_view currency, std::int32_t amount, std::string_view category,
                    std::string_view productID, std::string_view cartType);
    // A failure of the send is logged as an error and goes no further.
    static void ADEvent(GAAdAction action, GAAdType type, std::string_view network,
                        std::string_view placement);
    // One paid impression of a MAX or LevelPlay ad; any other SDK sends nothing. The Firebase and the
    // Singular send each stand in their own guard, so a failure of one is logged and never stops the
    // other. A missing info is an error, a missing SDK record a warning; both send nothing.
    static void AdImpression(const vora::AdInfoPtr& info, vora::VORA_Type type);

    // Runs a report for a caller whose own step must go on whatever the report does: a failure is
    // logged as an error (`failure` then the reason, under `prefix`) and goes no further.
    static void ReportSafely(const std::function<void()>& report, std::string_view failure,
                             std::string_view prefix);

    CV_Analytics() = delete;
};

}  // namespace cv
