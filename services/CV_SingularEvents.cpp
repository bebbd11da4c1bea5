/*
 * Turns two game event channels and store purchases into attribution events. Components subscribe
 * while enabled, but only the copy that Start records as the instance acts on what it hears. The
 * level and unlock counters live in the secure preferences, and the level is also held in memory.
 * Level and achievement events pass through one function that appends the player's ad and
 * play-time figures. The purchase path is static, needs no instance and relies on the caller's
 * report record to know what was already sent.
 */
#include "services/CV_SingularEvents.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "mediation/AdDataManager.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/storage/TextForms.h"
#include "services/CV_Analytics.h"
#include "services/CV_CumulativePlaytime.h"
#include "services/CV_Logs.h"

namespace cv {
namespace {

using platform::TextForms;
using platform::sdk::singular::Attributes;
using platform::sdk::singular::SingularSDK;

// Milestones fall on 5, 10 and so on up to 50, which makes ten names.
constexpr std::int32_t kMilestoneStep = 5;
constexpr std::int32_t kLastMilestone = 50;

// A stored counter one up, held at the top of the range rather than wrapping.
std::int32_t OneMore(std::int32_t value) {
    // Adding one to the largest value would be signed overflow, which is undefined.
    return value == std::numeric_limits<std::int32_t>::max() ? value : value + 1;
}

}  // namespace

// A channel left unset is simply not listened to. The callbacks capture this, so the subscriptions
// are kept in members for OnDisable to end.
void CV_SingularEvents::OnEnable() {
    if (SNG_ACH_Unlocked) {
        achUnlocked_ = SNG_ACH_Unlocked->Register([this] { ACH_Unlocked(); });
    }
    if (SNG_LVL_Completed) {
        lvlCompleted_ = SNG_LVL_Completed->Register([this] { LVL_Completed(); });
    }
}

void CV_SingularEvents::OnDisable() {
    achUnlocked_.Unregister();
    lvlCompleted_.Unregister();
}

// The first copy to start becomes the instance; a later one destroys its whole object and returns
// before touching any state. Until this has run for a copy, IsLive is false for it and its events
// are ignored.
void CV_SingularEvents::Start() {
    if (instance.get() != nullptr) {
        platform::GameObject::Destroy(gameObject());
        return;
    }
    // Loaded before the instance is set, so the copy is not live with an unread level. With
    // nothing stored, the count begins at 1.
    currentLevel = platform::SecurePrefs::GetInt(KEY_level.get(), 1);
    instance = this;
    platform::GameObject::DontDestroyOnLoad(gameObject());
}

// Reports the level just completed and then moves on: with currentLevel at 7 the event says 7, and
// 8 is kept and stored for the next one.
void CV_SingularEvents::LVL_Completed() {
    if (!IsLive()) {
        return;
    }
    const std::int32_t level = currentLevel;
    const Attributes attributes = WithPlayerValue({{sng_attr_level.get(), TextForms::Int(level)}});
    Debug("SENT LEVEL COMPLETE:" + TextForms::Int(level));
    SingularSDK::Event(sng_level_achieved.get(), attributes);
    currentLevel = OneMore(level);
    platform::SecurePrefs::SetInt(KEY_level.get(), currentLevel);
}

// Stores the new count before sending, so a send that throws does not lose the unlock. With 4
// stored, the count becomes 5 and "cv_milestone_01" goes out ahead of the general event, both
// carrying 5; with 5 stored, only the general event goes out, carrying 6.
void CV_SingularEvents::ACH_Unlocked() {
    if (!IsLive()) {
        return;
    }
    const std::int32_t n = OneMore(platform::SecurePrefs::GetInt(KEY_ACH_UNLOCKED.get(), 0));
    platform::SecurePrefs::SetInt(KEY_ACH_UNLOCKED.get(), n);
    std::string milestone;
    // The count is 0 only when -1 was stored; that case gets neither a debug line nor a milestone.
    if (n != 0) {
        milestone = MilestoneName(n);
        Debug("ACHIEVEMENT UNLOCKED:" + TextForms::Int(n) + (milestone.empty() ? "" : ":" + milestone));
    }
    if (!milestone.empty()) {
        SingularSDK::Event(milestone, AchievementAttributes(n));
    }
    SingularSDK::Event(sng_achievement_unlocked.get(), AchievementAttributes(n));
}

// The level is the one to be completed next: after level 7 has been reported, an unlock is sent
// with 8.
Attributes CV_SingularEvents::AchievementAttributes(std::int32_t achievements) const {
    return WithPlayerValue({{sng_attr_level.get(), TextForms::Int(currentLevel)},
                            {sng_attr_ach.get(), TextForms::Int(achievements)}});
}

// Appends four attributes behind the caller's. A missing source leaves its figures at "0" and logs
// an error, so the event still goes out with the same set of keys.
Attributes CV_SingularEvents::WithPlayerValue(Attributes attributes) const {
    std::string interstitials = "0", rewarded = "0", ltv = "0", time = "0";
    if (const auto& data = vora::AdDataManager::adData) {
        interstitials = TextForms::Int(data->PayingInterstitialCount);
        rewarded = TextForms::Int(data->PayingRewardedVideoCount);
        ltv = TextForms::Float(data->PlayerLTV);
    } else {
        CV_Logs::Error("no ad data: interstitial_views, rewarded_views and ltv are sent as 0", kPrefix);
    }
    if (const CV_CumulativePlaytime* playtime = CV_CumulativePlaytime::Instance.get()) {
        time = TextForms::Float(playtime->GetCumulativeTime());
    } else {
        CV_Logs::Error("no play-time instance: time is sent as 0", kPrefix);
    }
    attributes.emplace_back("interstitial_views", std::move(interstitials));
    attributes.emplace_back("rewarded_views", std::move(rewarded));
    attributes.emplace_back("ltv", std::move(ltv));
    attributes.emplace_back("time", std::move(time));
    return attributes;
}

void CV_SingularEvents::Debug(std::string_view text) const {
    if (DebugOn) {
        platform::Log::Message(std::string(kPrefix) + std::string(text));
    }
}

// Only multiples of 5 from 5 to 50 have a name. For 45 the index is 9, padded to
// "cv_milestone_09"; 50 gives index 10, which needs no padding; 7 and 55 give an empty string.
std::string CV_SingularEvents::MilestoneName(std::int32_t achievements) {
    if (achievements < kMilestoneStep || achievements > kLastMilestone ||
        achievements % kMilestoneStep != 0) {
        return {};
    }
    const std::int32_t index = achievements / kMilestoneStep;
    return std::string("cv_milestone_") + (index < 10 ? "0" : "") + TextForms::Int(index);
}

std::int32_t CV_SingularEvents::IAPAmount(const platform::sdk::store::Product& product) {
    const std::int64_t cents = product.metadata.localizedPrice.HundredthsTruncated();
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    if (cents < kLowest || cents > kHighest) {
        CV_Logs::Error("the price of " + product.definition.id + " (" +
                           product.metadata.localizedPrice.ToString() +
                           ") is beyond the purchase report's range; its amount is held at the limit",
                       kPrefix);
    }
    // Clamped while still 64 bits wide, so the narrowing cast cannot change the value.
    return static_cast<std::int32_t>(std::clamp(cents, kLowest, kHighest));
}

// The record lasts for this call only. A caller that means to retry after an exception needs the
// overload that takes its own report.
void CV_SingularEvents::SendIAPEvent(const platform::sdk::store::Product& product, std::string_view Category,
                                     bool restored) {
    IAPReport report;
    SendIAPEvent(product, Category, restored, report);
}

void CV_SingularEvents::SendIAPEvent(const platform::sdk::store::Product& product, std::string_view Category,
                                     bool restored, IAPReport& report) {
    // The amount first: a price that cannot be reported is known before anything goes out.
    const std::int32_t amount = IAPAmount(product);
    // Each flag is set only after its call has returned. If analytics throws, singularSent is
    // already true, and a second call with the same report sends just the business event.
    if (!report.singularSent) {
        SingularSDK::InAppPurchase(kIAPEventName, product, {}, restored);
        report.singularSent = true;
    }
    if (!report.analyticsSent) {
        CV_Analytics::IAP(product.metadata.isoCurrencyCode, amount, Category,
                          product.definition.storeSpecificId, kIAPCartType);
        report.analyticsSent = true;
    }
}

}  // namespace cv
