#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ThreadSafeHandlerList.h"

namespace platform::sdk {
class SimulatedSdk;
}
namespace platform::sdk::ads {
class AdSlot;
struct SlotHooks;
}  // namespace platform::sdk::ads

// The simulated ironSource LevelPlay SDK: what the mediation calls and hears. Initialisation and the
// impression-data feed belong to the SDK (class LevelPlay); interstitials, rewarded videos and banners are
// ad objects that the caller creates, keeps and destroys, each with its own callback lists. Every answer
// comes later, on the SDK's own thread. Every call and callback is recorded in the SDK event log under
// "levelplay" (app keys and ad unit ids redacted); ad objects are named there by their adId, 1, 2, ...
// in creation order. Calls may be made from any thread; the mediation makes them on the main thread.
namespace platform::sdk::levelplay {

// LevelPlay's description of a loaded ad. Shared and never changed once sent.
struct LevelPlayAdInfo {
    std::string adUnitId;
    std::string adFormat;                  // "banner", "interstitial" or "rewarded_video"
    std::optional<std::string> adNetwork;  // none when the network did not say
    std::string instanceName;
    std::optional<double> revenue;  // US dollars the load reports; may be missing
};
using LevelPlayAdInfoPtr = std::shared_ptr<const LevelPlayAdInfo>;

// One paid impression of the impression-data feed. Shared and never changed once sent.
struct ImpressionData {
    std::optional<std::string> adNetwork;
    std::string instanceName;
    std::optional<std::string> adUnit;  // "banner", "interstitial" or "rewarded_video"
    std::string instanceId;
    std::string auctionId;
    std::string placement;
    std::optional<double> revenue;  // US dollars paid
};
using ImpressionDataPtr = std::shared_ptr<const ImpressionData>;

enum class LevelPlayErrorCode : int {
    NotInitialized = 508,
    InvalidAdUnit = 1020,
    NoFill = 509,
    Timeout = 1055,
    LoadFailed = 510,
    NoAdReady = 1036,
    AnotherAdOnScreen = 1037,
    DisplayFailed = 1038,
    InitFailed = 2000,
};

struct LevelPlayAdError {
    std::string adUnitId;
    LevelPlayErrorCode errorCode = LevelPlayErrorCode::LoadFailed;
    std::string errorMessage;
};

struct LevelPlayAdDisplayInfoError {
    LevelPlayAdInfoPtr displayLevelPlayAdInfo;  // none when no ad was there to show
    LevelPlayAdError levelPlayError;
    // "<code>: <message>"
    std::string ToString() const;
};

struct LevelPlayReward {
    std::string name;
    int amount = 0;
};

struct LevelPlayInitError {
    LevelPlayErrorCode errorCode = LevelPlayErrorCode::InitFailed;
    std::string errorMessage;
};

enum class LevelPlayBannerPosition { TopCenter, BottomCenter };
enum class LevelPlayAdSize { BANNER };  // the standard banner
std::string_view ToString(LevelPlayBannerPosition position);

using AdInfoEvent = ThreadSafeHandlerList<LevelPlayAdInfoPtr>;
using AdErrorEvent = ThreadSafeHandlerList<const LevelPlayAdError&>;
using DisplayErrorEvent = ThreadSafeHandlerList<const LevelPlayAdDisplayInfoError&>;
using RewardEvent = ThreadSafeHandlerList<LevelPlayAdInfoPtr, const LevelPlayReward&>;

class LevelPlay {
public:
    static void SetConsent(bool consent);
    static void SetManualLoadRewardedVideo(bool manual);
    static void SetPauseGame(bool pause);
    static void SetMetaData(const std::string& key, const std::string& value);
    // Answers with OnInitSuccess or OnInitFailed after the init latency (or never, when silent). An empty
    // or unknown app key fails.
    static void Init(const std::string& appKey, const std::string& userId = {},
                     const std::vector<std::string>& adFormats = {});
    static bool IsInitialized();
    static void LaunchTestSuite();
    static void OnApplicationPause(bool paused);

    static ThreadSafeHandlerList<>& OnInitSuccess();
    static ThreadSafeHandlerList<const LevelPlayInitError&>& OnInitFailed();
    // One record per paid impression of any ad object, right after its displayed callback (banners: once
    // per load, when first shown).
    static ThreadSafeHandlerList<ImpressionDataPtr>& OnImpressionDataReady();

    // The harness side: settings "sdk.levelplay" and scripted outcomes, keyed by call name ("Init",
    // "InterstitialAd.LoadAd", "InterstitialAd.ShowAd", "RewardedAd.LoadAd", "RewardedAd.ShowAd",
    // "BannerAd.LoadAd").
    static SimulatedSdk& simulation();
    // Back to a fresh process: not initialised, no handlers on the SDK's lists, ad objects numbered from 1
    // again; answers owed so far never come and the existing ad objects fall silent.
    static void Reset();

    static constexpr std::string_view kSdkName = "levelplay";

    LevelPlay() = delete;
};

// What the three ad objects share. After DestroyAd returns, the object starts no callback (one that is
// running finishes first, unless DestroyAd is called from inside it), its ad leaves the screen and
// every call but DestroyAd throws std::runtime_error. Destroying the object destroys the ad as well.
class LevelPlayAdObject {
public:
    LevelPlayAdObject(const LevelPlayAdObject&) = delete;
    LevelPlayAdObject& operator=(const LevelPlayAdObject&) = delete;
    virtual ~LevelPlayAdObject();

    const std::string& GetAdUnitId() const { return adUnitId_; }
    // The object's number in the event log.
    std::uint64_t GetAdId() const { return adId_; }
    // A load answers with OnAdLoaded or OnAdLoadFailed: before initialisation, for an empty or unknown ad
    // unit id at once, else after the load latency (or the time-out). A load while one is in flight is
    // answered by that one.
    void LoadAd();
    void DestroyAd();
    bool destroyed() const;

    AdInfoEvent OnAdLoaded;
    AdErrorEvent OnAdLoadFailed;
    AdInfoEvent OnAdDisplayed;
    DisplayErrorEvent OnAdDisplayFailed;
    AdInfoEvent OnAdClicked;  // a tap on the ad while it is on screen

protected:
    LevelPlayAdObject(int kind, std::string adUnitId, std::string placementName, bool visible, bool top);
    // Makes the ad: the derived lists exist only once the derived constructor runs.
    void Finish(AdInfoEvent* closed, RewardEvent* rewarded);
    void ThrowIfDestroyed(std::string_view call) const;
    std::string Prefix() const;

    std::string adUnitId_;
    std::string placementName_;
    std::uint64_t adId_;
    int kind_;
    bool visible_ = false;
    bool top_ = false;                       // banners: at the top edge
    std::unique_ptr<ads::SlotHooks> hooks_;  // until Finish
    std::shared_ptr<ads::AdSlot> slot_;
};

class LevelPlayInterstitialAd final : public LevelPlayAdObject {
public:
    explicit LevelPlayInterstitialAd(std::string adUnitId);
    ~LevelPlayInterstitialAd() override;
    bool IsAdReady() const;
    // Without a ready ad, OnAdDisplayFailed.
    void ShowAd(const std::string& placementName = {});

    AdInfoEvent OnAdClosed;
};

class LevelPlayRewardedAd final : public LevelPlayAdObject {
public:
    explicit LevelPlayRewardedAd(std::string adUnitId);
    ~LevelPlayRewardedAd() override;
    bool IsAdReady() const;
    // Without a ready ad, OnAdDisplayFailed.
    void ShowAd(const std::string& placementName = {});

    AdInfoEvent OnAdClosed;
    // On time while the ad is on screen, a late one after the close; an ad closed before its reward time
    // earns none.
    RewardEvent OnAdRewarded;
};

// Shows itself once loaded when made with displayOnLoad; ShowAd and HideAd show and hide the strip.
class LevelPlayBannerAd final : public LevelPlayAdObject {
public:
    LevelPlayBannerAd(std::string adUnitId, LevelPlayAdSize size, LevelPlayBannerPosition position,
                      std::string placementName, bool displayOnLoad, bool respectSafeArea);
    void ShowAd();
    void HideAd();

    // Never raised: the simulation has no player who expands or leaves for another application.
    AdInfoEvent OnAdCollapsed;
    AdInfoEvent OnAdLeftApplication;
    AdInfoEvent OnAdExpanded;
};

}  // namespace platform::sdk::levelplay
