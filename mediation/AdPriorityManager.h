#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mediation/ImpressionRevenue.h"
#include "mediation/VORA_AdInfo.h"
#include "mediation/VORA_Enums.h"
#include "platform/core/ResetRegistry.h"

namespace vora {

// The store of loaded full-screen ads: per type a buffer of at most one ad per configured SDK (a null
// entry is an SDK's failure marker), and per SDK and type a revenue record that ranks the buffered ads.
// Main thread only. Only INTERSTITIAL and REWARDED_VIDEO are meaningful types.
class AdPriorityManager {
public:
    static inline std::optional<std::vector<AdInfoPtr>> loaded_interstitials;
    static inline std::optional<std::vector<AdInfoPtr>> loaded_rewardedVideos;
    static inline std::optional<std::vector<ImpressionRevenue>> revenues_interstitial;
    static inline std::optional<std::vector<ImpressionRevenue>> revenues_rewardedVideos;

    // A loaded ad, or a failure marker when adInfo is null. The capacity is the type's SDK list size at
    // the time; an answer beyond it, or a second ad of one SDK, is dropped with an error.
    static void Add(VORA_Type adType, AdInfoPtr adInfo);
    // Every entry of that SDK; failure markers stay.
    static void Remove(VORA_Type adType, VORA_SDKs adSDK);
    // Drops the entries of SDKs that no longer report a ready ad, and those SDKs' adapter listeners.
    static void RemoveUnReadyAd(VORA_Type adType);
    static bool IsBufferEmpty(VORA_Type type, bool clearNull);
    // Entries (markers included) reach the capacity. A list that shrank while entries remain still
    // counts as full; without an SDK list the buffer is never full.
    static bool IsBufferFull(VORA_Type type, bool clearNull);
    static bool IsInterstitialReady();
    static bool IsRewardedVideoReady();
    // The best-ranked buffered SDK when it still reports ready, else NONE.
    static VORA_SDKs GetInterstitalSDKToShow();
    static VORA_SDKs GetRewardedVideoSDKToShow();
    // A uniform draw among the SDKs of the list that report ready, else NONE.
    static VORA_SDKs GetInterstitialRandomSDK();
    static VORA_SDKs GetRewardedVideoRandomSDK();
    static void Register_Revenue_OnLoad(VORA_SDKs sdk, double revenue, VORA_Type type,
                                        const std::optional<std::string>& network);
    static void Register_Rev_OnShowed(VORA_SDKs sdk, double revenue, VORA_Type type,
                                      const std::optional<std::string>& network);

    // A non-null entry of that SDK is buffered (the loader asks it before it skips a ready SDK).
    static bool ContainsAdWithSDK(VORA_Type type, VORA_SDKs sdk);

    static void Reset();

    AdPriorityManager() = delete;

private:
    static void CleanNullEntries(VORA_Type type);
    static VORA_SDKs GetHighestRevenueSDK(VORA_Type type);
    static bool IsSDKAdReady(VORA_Type type, VORA_SDKs sdk);
    static VORA_SDKs RandomReady(VORA_Type type);

    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("vora::AdPriorityManager", [] { Reset(); });
};

}  // namespace vora
