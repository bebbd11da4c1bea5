#include "services/CV_Analytics.h"

#include <exception>
#include <initializer_list>
#include <string>

#include "platform/core/EnumText.h"
#include "platform/log/Log.h"
#include "platform/sdk/firebase/FirebaseAnalytics.h"
#include "services/CV_FirebaseInit.h"
#include "services/CV_Logs.h"
#include "services/ThreeDigit.h"

namespace cv {
namespace {

using platform::sdk::gameanalytics::GameAnalytics;
using Color = CV_Logs::LOG_COLOR;

std::string Join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (auto p : parts) {
        out.append(p);
    }
    return out;
}

}  // namespace

void CV_Analytics::Progression(GAProgressionStatus status, std::int32_t level, std::int32_t score) {
    const std::string digits = ThreeDigit(level);
    // Undefined has no row: it writes no debug line.
    static constexpr auto kLeads = platform::MakeEnumText<GAProgressionStatus>({
        {GAProgressionStatus::Start, "Progression:start:Level "},
        {GAProgressionStatus::Complete, "Progression:complete:Level "},
        {GAProgressionStatus::Fail, "Progression:fail:Level "},
    });
    const std::string_view lead = kLeads.ToText(status);
    if (!lead.empty()) {
        // The colour follows the status: Start green, Complete yellow, Fail red.
        CV_Logs::Log(Join({lead, digits}), kPrefix,
                     static_cast<Color>(static_cast<std::int32_t>(status) + 1));
    }

    const std::string name = "Level " + digits;
    if (score == -1) {
        GameAnalytics::NewProgressionEvent(status, name);
    } else {
        GameAnalytics::NewProgressionEvent(status, name, score);
    }

    if (status == GAProgressionStatus::Complete && CV_FirebaseInit::isFirebaseAnalyticsInitialized.load()) {
        platform::sdk::firebase::FirebaseAnalytics::LogEvent("level_up",
                                                             {{"level", static_cast<std::int64_t>(level)}});
    }
}

void CV_Analytics::ItemClaimed(std::string_view location, std::string_view itemID) {
    const std::string event = Join({"Item Claimed:", location, ":", itemID});
    CV_Logs::Log(event, kPrefix, Color::MAGENTA);
    GameAnalytics::NewDesignEvent(event);
}

void CV_Analytics::UsedPerk(std::string_view perkName, std::int32_t levelNumber) {
    const std::string event = Join({"Used Perk:", perkName, ":Level ", ThreeDigit(levelNumber)});
    CV_Logs::Log(event, kPrefix, Color::MAGENTA);
    GameAnalytics::NewDesignEvent(event);
}

void CV_Analytics::IAP(std::string_view currency, std::int32_t amount, std::string_view category,
                       std::string_view productID, std::string_view cartType) {
    CV_Logs::Log(
        Join({"IAP:", currency, ":", std::to_string(amount), ":", category, ":", productID, ":", cartType}),
        kPrefix, Color::YELLOW);
    GameAnalytics::NewBusinessEvent(currency, amount, category, productID, cartType);
}

void CV_Analytics::ADEvent(GAAdAction action, GAAdType type, std::string_view network,
                           std::string_view placement) {
    try {
        GameAnalytics::NewAdEvent(action, type, network, placement);
    } catch (const std::exception& e) {
        platform::Log::Error(
            Join({"Error on sending ADEvent:Show to GameAnalytics: Exception -> ", e.what()}));
    } catch (...) {
        platform::Log::Error(
            "Error on sending ADEvent:Show to GameAnalytics: Exception -> unknown exception");
    }
}

}  // namespace cv
