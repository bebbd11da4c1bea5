#include "services/CV_Analytics.h"

#include <any>
#include <cmath>
#include <exception>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "platform/core/EnumText.h"
#include "platform/log/Log.h"
#include "platform/sdk/firebase/FirebaseAnalytics.h"
#include "platform/sdk/singular/Singular.h"
#include "services/CV_FirebaseInit.h"
#include "services/CV_Logs.h"
#include "services/ThreeDigit.h"

namespace cv {
namespace {

using platform::sdk::gameanalytics::GameAnalytics;
using Color = CV_Logs::LOG_COLOR;

// The parts are views, so their text must outlive the call. Temporaries such as
// std::to_string(amount) do, because they last until the end of the caller's full expression.
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (auto p : parts) {
        out.append(p);
    }
    return out;
}

// Singular's ad type of a MAX impression.
constexpr auto kSingularAdType = platform::MakeEnumText<vora::VORA_Type>({
    {vora::VORA_Type::BANNER, "banner"},
    {vora::VORA_Type::INTERSTITIAL, "interstitial"},
    {vora::VORA_Type::REWARDED_VIDEO, "rewarded_video"},
});

// One send of an impression report: a failure is logged after `lead` and goes no further.
void Guarded(std::string_view lead, const std::function<void()>& send) {
    try {
        send();
    } catch (const std::exception& e) {
        platform::Log::Error(Join({lead, e.what()}));
    } catch (...) {
        // A thrown value not derived from std::exception has no what() to read. Without this
        // branch it would leave the helper and skip the Singular send that follows a Firebase one.
        platform::Log::Error(Join({lead, "unknown exception"}));
    }
}

// The SDK's own record inside the info, or null when there is none (or it is of another kind).
template <typename Ptr>
Ptr NativeRecord(const vora::VORA_AdInfo& info) {
    // The any is kept in a local because the pointer form of any_cast points into it; the record
    // is copied out before the local dies. That form gives null on a type mismatch instead of
    // throwing, and it matches the exact stored type, not a convertible one.
    const std::any native = info.GetNativeAdObject();
    const Ptr* record = std::any_cast<Ptr>(&native);
    return record ? *record : nullptr;
}

void SendMaxImpression(const vora::VORA_AdInfo& info, vora::VORA_Type type) {
    namespace firebase = platform::sdk::firebase;
    namespace singular = platform::sdk::singular;
    const auto record = NativeRecord<platform::sdk::max::AdInfoPtr>(info);
    // Both sends depend on this check: without a record Singular gets nothing either, although its
    // data comes from info.
    if (!record) {
        platform::Log::Warning("Impossible to send MaxSdk impression -> impresionData == null!!!");
        return;
    }
    // Sent whether or not Firebase Analytics is set up yet.
    Guarded("Error on sending MaxSdk impression to firebase: Exception -> ", [&] {
        // The revenue comes from info while the descriptive fields come from the record. A missing
        // network name is sent as empty text.
        firebase::FirebaseAnalytics::LogEvent("ad_impression",
                                              {
                                                  {"ad_platform", "AppLovin"},
                                                  {"ad_source", record->NetworkName.value_or("")},
                                                  {"ad_unit_name", record->AdUnitIdentifier},
                                                  {"ad_format", record->AdFormat},
                                                  {"value", info.GetAdRevenue()},
                                                  {"currency", "USD"},
                                              });
    });
    // The lambdas capture locals by reference, which works because Guarded calls them before it
    // returns. Deferring a send would need copies.
    Guarded("Error on sending MaxSdk impression to Singular: Exception -> ", [&] {
        singular::SingularAdData data("AppLovin", "USD", info.GetAdRevenue());
        // Unlike the Firebase event, an unknown network is left unset here rather than sent as
        // empty text.
        if (auto network = info.GetAdNetwork()) {
            data.WithNetworkName(*network);
        }
        // ToText yields a view, hence the std::string. A type without a row in kSingularAdType
        // gives empty text.
        data.WithAdType(std::string(kSingularAdType.ToText(type)));
        singular::SingularSDK::AdRevenue(data);
    });
}

// Takes no ad type: the record's own adUnit describes the format for both services.
void SendLevelPlayImpression(const vora::VORA_AdInfo& info) {
    namespace firebase = platform::sdk::firebase;
    namespace singular = platform::sdk::singular;
    const auto record = NativeRecord<platform::sdk::levelplay::ImpressionDataPtr>(info);
    if (!record) {
        platform::Log::Warning("Impossible to send LevelPlay impression -> impresionData == null!!!");
        return;
    }
    // The flag is read at the moment of the impression. While it is false the Firebase event is
    // dropped, not queued, and the Singular send below still runs.
    if (CV_FirebaseInit::isFirebaseAnalyticsInitialized.load()) {
        Guarded("Error on sending levelplay impression to firebase: Exception -> ", [&] {
            // The event's value is the impression's revenue: without a usable one there is no event.
            if (!record->revenue) {
                // Caught by the surrounding Guarded, which logs the text after its lead; the
                // Singular send still follows.
                throw std::runtime_error("the impression data carries no revenue");
            }
            if (!std::isfinite(*record->revenue)) {
                throw std::runtime_error("the impression data's revenue is not a finite number");
            }
            firebase::FirebaseAnalytics::LogEvent("ad_impression",
                                                  {
                                                      {"ad_platform", "ironSource"},
                                                      {"ad_source", record->adNetwork.value_or("")},
                                                      {"ad_unit_name", record->instanceName},
                                                      {"ad_format", record->adUnit.value_or("")},
                                                      {"currency", "USD"},
                                                      {"value", *record->revenue},
                                                  });
        });
    }
    Guarded("Error on sending levelplay impression to Singular: Exception -> ", [&] {
        // A missing (or non-finite) revenue counts as 0: the record still tells the impression.
        const double revenue = record->revenue && std::isfinite(*record->revenue) ? *record->revenue : 0.0;
        // A revenue of 0.01 is passed on as it is, while NaN, infinity or no value becomes 0.0.
        // Presence is tested first because the optional may be dereferenced only when it holds a
        // value.
        singular::SingularAdData data("IronSource", "USD", revenue);
        if (record->adNetwork) {
            data.WithNetworkName(*record->adNetwork);
        }
        if (record->adUnit) {
            data.WithAdType(*record->adUnit);
        }
        data.WithAdUnitId(record->instanceId)
            .WithAdUnitName(record->instanceName)
            .WithImpressionId(record->auctionId)
            .WithAdPlacementName(record->placement);
        singular::SingularSDK::AdRevenue(data);
    });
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
    // A failed send must not cost the level-up its own send; it reaches the caller after it.
    std::exception_ptr failed;
    try {
        if (score == -1) {
            GameAnalytics::NewProgressionEvent(status, name);
        } else {
            GameAnalytics::NewProgressionEvent(status, name, score);
        }
    } catch (...) {
        failed = std::current_exception();
    }

    if (status == GAProgressionStatus::Complete && CV_FirebaseInit::isFirebaseAnalyticsInitialized.load()) {
        platform::sdk::firebase::FirebaseAnalytics::LogEvent("level_up",
                                                             {{"level", static_cast<std::int64_t>(level)}});
    }
    if (failed) {
        std::rethrow_exception(failed);
    }
}

void CV_Analytics::ItemClaimed(std::string_view location, std::string_view itemID) {
    // Location "Shop" and item "Sword" give "Item Claimed:Shop:Sword". A colon inside either
    // argument would add another part to the event.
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
    // The joined text is just for the debug line; GameAnalytics receives the five values
    // separately and the amount unconverted.
    CV_Logs::Log(
        Join({"IAP:", currency, ":", std::to_string(amount), ":", category, ":", productID, ":", cartType}),
        kPrefix, Color::YELLOW);
    GameAnalytics::NewBusinessEvent(currency, amount, category, productID, cartType);
}

void CV_Analytics::ADEvent(GAAdAction action, GAAdType type, std::string_view network,
                           std::string_view placement) {
    // Both handlers return normally, so the caller cannot tell a failed send from a successful
    // one.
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

void CV_Analytics::AdImpression(const vora::AdInfoPtr& info, vora::VORA_Type type) {
    if (!info) {
        platform::Log::Error("CAN'T SEND AD IMPRESSION: VORA_AdInfo parameter is null!!!");
        return;
    }
    switch (info->SDK()) {
        case vora::VORA_SDKs::MAX:
            SendMaxImpression(*info, type);
            break;
        case vora::VORA_SDKs::LEVELPLAY:
            SendLevelPlayImpression(*info);
            break;
        default:
            // GOOGLE and no SDK have no impression reports.
            break;
    }
}

void CV_Analytics::ReportSafely(const std::function<void()>& report, std::string_view failure,
                                std::string_view prefix) {
    try {
        report();
    } catch (const std::exception& e) {
        CV_Logs::Error(std::string(failure) + e.what(), prefix);
    }
}

}  // namespace cv
