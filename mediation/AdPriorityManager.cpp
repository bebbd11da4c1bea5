/*
 * Stores the loaded full-screen ads and the revenue reported for them, and picks the SDK whose ad
 * should be shown next. Two shared stores work together per ad type: a buffer of ads and a list of
 * revenue records. GetHighestRevenueSDK joins them, since a record counts only while its SDK has
 * an ad in the buffer, and the ToShow getters then ask the SDK itself whether that ad is still
 * ready. A load must be registered before its shown revenue, because Register_Rev_OnShowed updates
 * records but creates none. Removing an ad leaves its record in place, so the correction learned
 * from earlier impressions carries over to the next load.
 */
#include "mediation/AdPriorityManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "mediation/IDs.h"
#include "mediation/LEVELPLAY_Ad_Listeners.h"
#include "mediation/Logs.h"
#include "mediation/MAX_Ad_Listeners.h"
#include "mediation/Status.h"
#include "mediation/VORA_Loader.h"
#include "platform/core/Random.h"
#include "platform/sdk/max/MaxSdk.h"

namespace vora {

namespace {

constexpr const char* kPrefix = "VORA:AdPriorityManager";

bool IsInterstitial(VORA_Type type) {
    return type == VORA_Type::INTERSTITIAL;
}

// Returns the optional itself, so that callers can tell an absent buffer from an empty one and can
// create it. Every type but INTERSTITIAL selects the rewarded side, BANNER included, so callers
// must pass a full-screen type.
std::optional<std::vector<AdInfoPtr>>& Buffer(VORA_Type type) {
    return IsInterstitial(type) ? AdPriorityManager::loaded_interstitials
                                : AdPriorityManager::loaded_rewardedVideos;
}

std::optional<std::vector<ImpressionRevenue>>& Revenues(VORA_Type type) {
    return IsInterstitial(type) ? AdPriorityManager::revenues_interstitial
                                : AdPriorityManager::revenues_rewardedVideos;
}

const std::optional<std::vector<VORA_SDKs>>& SdkList(VORA_Type type) {
    return IsInterstitial(type) ? Status::interstitialSDKs : Status::rewardedVideoSDKs;
}

// The buffer, created with an error when a caller finds it missing.
std::vector<AdInfoPtr>& ExistingBuffer(VORA_Type type) {
    auto& buffer = Buffer(type);
    if (!buffer) {
        Logs::Error(IsInterstitial(type) ? "SHOULD NEVER HAPPEN: loaded_interstitial list is null!!!"
                                         : "SHOULD NEVER HAPPEN: loaded_rewarded_video list is null!!!",
                    kPrefix);
        // The new empty buffer lets the caller's erase run on as a no-op.
        buffer.emplace();
    }
    return *buffer;
}

}  // namespace

// The checks run in a fixed order: SDK list, capacity, failure marker, duplicate. With two SDKs in
// the list and a buffer of one ad and one marker, the size 2 reaches the capacity 2, so a third
// answer is dropped until the markers are cleaned or an ad is removed.
void AdPriorityManager::Add(VORA_Type adType, AdInfoPtr adInfo) {
    const bool inter = IsInterstitial(adType);
    try {
        auto& buffer = Buffer(adType);
        if (!buffer) {
            // Created before the list is checked, so the buffer exists, though empty, even when
            // the call then fails for want of a list.
            buffer.emplace();
        }
        const auto& list = SdkList(adType);
        if (!list) {
            // Caught at the end of this method: the caller sees no exception, only a warning in
            // the log, and the ad is not stored.
            throw std::runtime_error("no SDK list for the ad type");
        }
        // At or beyond: a list that shrank while entries remain must not let the buffer grow past it.
        if (buffer->size() >= list->size()) {
            Logs::Error(inter ? "SHOULD NEVER HAPPEN: trying add more interstitials than capacity"
                              : "SHOULD NEVER HAPPEN: trying add more rewarded_video than capacity",
                        kPrefix);
            return;
        }
        // A marker carries no SDK, so it skips the duplicate check; several markers can stand side
        // by side up to the capacity.
        if (!adInfo) {
            buffer->push_back(nullptr);
            return;
        }
        // The ad already in the buffer wins; the newcomer is dropped, not swapped in.
        if (ContainsAdWithSDK(adType, adInfo->SDK())) {
            Logs::Error(inter
                            ? "SHOULD NEVER HAPPEN: can't add intertitial to loaded list because already "
                              "contains one of the same SDK"
                            : "SHOULD NEVER HAPPEN: can't add rewarded_video to loaded list because already "
                              "contains one of the same SDK",
                        kPrefix);
            return;
        }
        buffer->push_back(std::move(adInfo));
    } catch (const std::exception& e) {
        Logs::Warning(inter ? "CATCHED EXCEPTION!!! -> " + std::string(e.what()) +
                                  "something goes wrong in adding interstitial to loaded list!!!"
                            : "CATCHED EXCEPTION!!! ->" + std::string(e.what()) +
                                  " something goes wrong in adding rewarded_video to loaded list!!!",
                      kPrefix);
    }
}

void AdPriorityManager::Remove(VORA_Type adType, VORA_SDKs adSDK) {
    auto& buffer = ExistingBuffer(adType);
    // The null test must come first, because a marker has no ad to ask for its SDK.
    std::erase_if(buffer, [adSDK](const AdInfoPtr& e) { return e && e->SDK() == adSDK; });
}

// Markers take up capacity, so dropping them makes room for new answers: with two SDKs, one ad and
// one marker are a full buffer, and after the cleaning one place is free.
void AdPriorityManager::CleanNullEntries(VORA_Type type) {
    auto& buffer = ExistingBuffer(type);
    std::erase(buffer, nullptr);
}

bool AdPriorityManager::ContainsAdWithSDK(VORA_Type type, VORA_SDKs sdk) {
    const auto& buffer = Buffer(type);
    return buffer && std::any_of(buffer->begin(), buffer->end(),
                                 [sdk](const AdInfoPtr& e) { return e && e->SDK() == sdk; });
}

void AdPriorityManager::RemoveUnReadyAd(VORA_Type adType) {
    const auto& buffer = Buffer(adType);
    if (!buffer || buffer->empty()) {
        return;
    }
    // The SDKs are copied out first, because Remove erases from the same vector and would
    // invalidate the iterators of a loop over it.
    std::vector<VORA_SDKs> sdks;
    for (const auto& e : *buffer) {
        if (e) {
            sdks.push_back(e->SDK());
        }
    }
    const bool inter = IsInterstitial(adType);
    for (const VORA_SDKs sdk : sdks) {
        if (IsSDKAdReady(adType, sdk)) {
            continue;
        }
        Remove(adType, sdk);
        // For LEVELPLAY, unregistering also destroys the ad object and clears the loader's
        // pointer, provided its listeners were registered. An SDK without a branch here loses only
        // its buffer entry.
        if (sdk == VORA_SDKs::LEVELPLAY) {
            inter ? LEVELPLAY_Ad_Listeners::Unregister_Listeners_Interstitial()
                  : LEVELPLAY_Ad_Listeners::Unregister_Listeners_RewardedVideo();
        } else if (sdk == VORA_SDKs::MAX) {
            inter ? MAX_Ad_Listeners::Unregister_Listeners_Interstitial()
                  : MAX_Ad_Listeners::Unregister_Listeners_RewardedVideo();
        }
    }
}

// With clearNull the question changes the buffer: markers are erased for later callers too.
// Without it, a buffer that holds only markers counts as not empty.
bool AdPriorityManager::IsBufferEmpty(VORA_Type type, bool clearNull) {
    // Tested before the cleaning, which would otherwise log an error and create the missing
    // buffer.
    if (!Buffer(type)) {
        return true;
    }
    if (clearNull) {
        CleanNullEntries(type);
    }
    return Buffer(type)->empty();
}

// With two SDKs and a buffer of one ad and one marker, clearNull false gives 2 >= 2, full, while
// clearNull true erases the marker and gives 1 >= 2, not full. An empty SDK list makes an existing
// buffer full at once, as 0 >= 0.
bool AdPriorityManager::IsBufferFull(VORA_Type type, bool clearNull) {
    if (!Buffer(type) || !SdkList(type)) {
        return false;
    }
    if (clearNull) {
        CleanNullEntries(type);
    }
    return Buffer(type)->size() >= SdkList(type)->size();
}

// Asks the SDK's current state and never looks at the buffer, so the two can disagree: an ad may
// have expired since it was added. RemoveUnReadyAd brings them back in line.
bool AdPriorityManager::IsSDKAdReady(VORA_Type type, VORA_SDKs sdk) {
    using platform::sdk::max::MaxSdk;
    // Without this exit a banner would be answered as a rewarded video, since only INTERSTITIAL is
    // told apart below.
    if (type == VORA_Type::BANNER) {
        return false;
    }
    const bool inter = IsInterstitial(type);
    switch (sdk) {
        case VORA_SDKs::MAX:
            // The ids are absent until IDs::SetIDs has run; value_or lets the query go ahead
            // without them.
            return inter ? MaxSdk::IsInterstitialReady(IDs::InterstitialAdUnit_MAX.value_or(std::string()))
                         : MaxSdk::IsRewardedAdReady(IDs::RewardedVideoAdUnit_MAX.value_or(std::string()));
        case VORA_SDKs::LEVELPLAY:
            if (inter) {
                // The pointer is null once the listeners have been unregistered, so a dropped ad
                // reads as not ready.
                return VORA_Loader::levelplay_interstitialAd &&
                       VORA_Loader::levelplay_interstitialAd->IsAdReady();
            }
            return VORA_Loader::levelplay_rewardedAd && VORA_Loader::levelplay_rewardedAd->IsAdReady();
        default:
            // Covers NONE as well, which the ToShow getters pass in when no SDK could be ranked.
            return false;
    }
}

// Goes by the configured SDKs, not the buffer, so it can be true while no ad has been added yet.
bool AdPriorityManager::IsInterstitialReady() {
    const auto& list = Status::interstitialSDKs;
    return list && std::any_of(list->begin(), list->end(),
                               [](VORA_SDKs s) { return IsSDKAdReady(VORA_Type::INTERSTITIAL, s); });
}

bool AdPriorityManager::IsRewardedVideoReady() {
    const auto& list = Status::rewardedVideoSDKs;
    return list && std::any_of(list->begin(), list->end(),
                               [](VORA_SDKs s) { return IsSDKAdReady(VORA_Type::REWARDED_VIDEO, s); });
}

// Ranks by revenue_load, the corrected load amount. If LEVELPLAY has 3.0 and MAX 2.0 but only MAX
// has an ad in the buffer, the result is MAX.
VORA_SDKs AdPriorityManager::GetHighestRevenueSDK(VORA_Type type) {
    const auto& records = Revenues(type);
    const auto& buffer = Buffer(type);
    if (!records || records->empty() || !buffer || buffer->empty()) {
        return VORA_SDKs::NONE;
    }
    // At most three records: a linear pick keeps the first among equals, as a stable sort would. A
    // non-finite key ranks below every number (comparing NaN would break the ordering).
    const ImpressionRevenue* best = nullptr;
    for (const auto& record : *records) {
        if (!ContainsAdWithSDK(type, record.SDK())) {
            continue;
        }
        // The first candidate is taken even with a non-finite key, so a lone ad with such a key
        // can still be chosen.
        if (best == nullptr) {
            best = &record;
            continue;
        }
        const bool finite = std::isfinite(record.revenue_load);
        const bool bestFinite = std::isfinite(best->revenue_load);
        // The strict comparison keeps the earlier of two equals. For the keys NaN, 1.5, 1.5 the
        // second record replaces the first and the third changes nothing. Infinity is not finite
        // either, so it ranks below any number.
        if (finite && (!bestFinite || record.revenue_load > best->revenue_load)) {
            best = &record;
        }
    }
    // Reached when the buffer has entries but none belongs to an SDK with a record, for instance
    // when it holds only markers.
    if (best == nullptr) {
        Logs::Warning(IsInterstitial(type)
                          ? "unable to find interstitial SDK to prioritize[ GetHighestRevenueSDK() Method]"
                          : "unable to find rewarded_video SDK to prioritize[ GetHighestRevenueSDK() Method]",
                      kPrefix);
        return VORA_SDKs::NONE;
    }
    return best->SDK();
}

// There is no second choice: if the best-ranked SDK is no longer ready the result is NONE, even
// when a lower-ranked one could show.
VORA_SDKs AdPriorityManager::GetInterstitalSDKToShow() {
    const VORA_SDKs sdk = GetHighestRevenueSDK(VORA_Type::INTERSTITIAL);
    return IsSDKAdReady(VORA_Type::INTERSTITIAL, sdk) ? sdk : VORA_SDKs::NONE;
}

VORA_SDKs AdPriorityManager::GetRewardedVideoSDKToShow() {
    const VORA_SDKs sdk = GetHighestRevenueSDK(VORA_Type::REWARDED_VIDEO);
    return IsSDKAdReady(VORA_Type::REWARDED_VIDEO, sdk) ? sdk : VORA_SDKs::NONE;
}

// Draws from the configured list by readiness alone; neither the buffer nor the revenue records
// play a part.
VORA_SDKs AdPriorityManager::RandomReady(VORA_Type type) {
    const auto& list = SdkList(type);
    if (!list) {
        return VORA_SDKs::NONE;
    }
    std::vector<VORA_SDKs> ready;
    for (const VORA_SDKs sdk : *list) {
        // An SDK listed twice enters the draw once, so it gets no double chance.
        if (std::find(ready.begin(), ready.end(), sdk) == ready.end() && IsSDKAdReady(type, sdk)) {
            ready.push_back(sdk);
        }
    }
    if (ready.empty()) {
        return VORA_SDKs::NONE;
    }
    // Relies on Range leaving out its upper bound: with two ready SDKs the index must be 0 or 1.
    return ready[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(ready.size())))];
}

VORA_SDKs AdPriorityManager::GetInterstitialRandomSDK() {
    return RandomReady(VORA_Type::INTERSTITIAL);
}

VORA_SDKs AdPriorityManager::GetRewardedVideoRandomSDK() {
    return RandomReady(VORA_Type::REWARDED_VIDEO);
}

void AdPriorityManager::Register_Revenue_OnLoad(VORA_SDKs sdk, double revenue, VORA_Type type,
                                                const std::optional<std::string>& network) {
    // Without this guard a banner's revenue would land in the rewarded records.
    if (type != VORA_Type::INTERSTITIAL && type != VORA_Type::REWARDED_VIDEO) {
        return;
    }
    auto& records = Revenues(type);
    if (!records) {
        records.emplace();
    }
    for (auto& record : *records) {
        if (record.SDK() == sdk) {
            record.SetOnLoadRevenue(revenue, network);
            return;
        }
    }
    // The first load is stored uncorrected, because no paid impression exists yet to compare it
    // with; the network therefore does not matter here.
    records->emplace_back(sdk, revenue);
}

void AdPriorityManager::Register_Rev_OnShowed(VORA_SDKs sdk, double revenue, VORA_Type type,
                                              const std::optional<std::string>& network) {
    if (type != VORA_Type::INTERSTITIAL && type != VORA_Type::REWARDED_VIDEO) {
        return;
    }
    const bool inter = IsInterstitial(type);
    auto& records = Revenues(type);
    // No record is created here, since shown revenue has meaning only against an earlier load of
    // the same SDK.
    if (!records) {
        Logs::Error(
            inter ? "SHOULD NEVER HAPPEN: revenues_interstitial == null [Register_Rev_OnShowed() Method]"
                  : "SHOULD NEVER HAPPEN: revenues_rewardedVideos == null [Register_Rev_OnShowed() Method]",
            kPrefix);
        return;
    }
    for (auto& record : *records) {
        if (record.SDK() == sdk) {
            record.SetOnShowedRevenue(revenue, network);
            return;
        }
    }
    Logs::Error((inter ? "SHOULD NEVER HAPPEN: interstitial item missing for sdk = "
                       : "SHOULD NEVER HAPPEN: revenue item missing for sdk = ") +
                    std::string(ToString(sdk)) + " [Register_Rev_OnShowed() Method]",
                kPrefix);
}

// Sets the stores to absent, not empty, so until the next Add a Remove reports the missing buffer
// as an error.
void AdPriorityManager::Reset() {
    loaded_interstitials.reset();
    loaded_rewardedVideos.reset();
    revenues_interstitial.reset();
    revenues_rewardedVideos.reset();
}

}  // namespace vora
