#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/assets/EventChannel.h"
#include "platform/core/Component.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Object.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/singular/Singular.h"
#include "platform/sdk/store/Product.h"
#include "platform/storage/Protected.h"

namespace cv {

// Tells the attribution service when a level is won, when a skin joins the collection (with a
// milestone event at every fifth unlock up to the fiftieth) and when a coupon pack is bought. The
// level and achievement events carry the player's value: paid ad views, lifetime value and play time.
// One live copy per process, on a persistent object.
class CV_SingularEvents : public platform::Component {
public:
    // What of one purchase report has gone out, so that a retry sends only the rest.
    struct IAPReport {
        bool singularSent = false;
        bool analyticsSent = false;
    };

    platform::VoidEventChannel* SNG_ACH_Unlocked = nullptr;
    platform::VoidEventChannel* SNG_LVL_Completed = nullptr;
    platform::Protected<std::string> sng_level_achieved{"sng_level_achieved"};
    platform::Protected<std::string> sng_achievement_unlocked{"sng_achievement_unlocked"};
    platform::Protected<std::string> sng_attr_level{"sng_attr_level"};
    platform::Protected<std::string> sng_attr_ach{"sng_attr_achievement_id"};
    bool DebugOn = true;
    static inline platform::Ref<CV_SingularEvents> instance;
    platform::Protected<std::string> KEY_ACH_UNLOCKED{"KEY_ach_unlocked"};
    platform::Protected<std::string> KEY_level{"CV_SNG_currentLevel"};
    // The level number the next level event reports.
    platform::Protected<std::int32_t> currentLevel{1};

    static constexpr std::string_view kPrefix = "CV_SingularEvents: ";
    static constexpr std::string_view kIAPEventName = "cv_iap";
    static constexpr std::string_view kIAPCartType = "gameplay";

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // The handlers of SNG_LVL_Completed and SNG_ACH_Unlocked. Only the live copy sends: a duplicate that
    // is still registered until its destruction at the end of the frame stays silent.
    void LVL_Completed();
    void ACH_Unlocked();

    // The purchase report of a store product: Singular's "cv_iap" purchase event, then the business
    // event with the price in cents. Failures reach the caller. With a report, the sends it marks as done
    // are skipped and each one that succeeds is marked, so a retry sends only what failed.
    static void SendIAPEvent(const platform::sdk::store::Product& product, std::string_view Category,
                             bool restored);
    static void SendIAPEvent(const platform::sdk::store::Product& product, std::string_view Category,
                             bool restored, IAPReport& report);
    // The localised price in cents, computed in decimal and cut towards zero (4.99 gives 499); a price
    // beyond the 32-bit range is an error and saturates.
    static std::int32_t IAPAmount(const platform::sdk::store::Product& product);
    // "cv_milestone_01" for the 5th unlock ... "cv_milestone_10" for the 50th; empty for other counts.
    static std::string MilestoneName(std::int32_t achievements);

private:
    bool IsLive() const { return instance.get() == this; }
    void Debug(std::string_view text) const;
    // The player-value attributes behind the given ones.
    platform::sdk::singular::Attributes WithPlayerValue(platform::sdk::singular::Attributes attributes) const;
    platform::sdk::singular::Attributes AchievementAttributes(std::int32_t achievements) const;

    platform::Subscription achUnlocked_;
    platform::Subscription lvlCompleted_;

    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("CV_SingularEvents", [] { instance = nullptr; });
};

}  // namespace cv
