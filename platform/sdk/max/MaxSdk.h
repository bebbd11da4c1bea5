#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/ThreadSafeHandlerList.h"

namespace platform::sdk {
class SimulatedSdk;
}

// The simulated AppLovin MAX SDK: what the mediation calls and hears. Ads are addressed by ad unit id;
// every answer (initialisation, load, display, revenue, reward, hide) comes later, on the SDK's own
// thread, through the callback lists of MaxSdkCallbacks. Every call and callback is recorded in the SDK
// event log under "max" (ad unit ids redacted). Calls may be made from any thread; the mediation makes
// them on the main thread.
namespace platform::sdk::max {

enum class BannerPosition { TopCenter, BottomCenter };
std::string_view ToString(BannerPosition position);

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// MAX's description of a loaded ad or of a paid impression. Shared and never changed once sent.
struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;                    // "banner", "interstitial" or "rewarded_video"
    std::optional<std::string> NetworkName;  // none when the network did not say
    double Revenue = 0.0;                    // US dollars; what the load reports, or what the impression paid
};
using AdInfoPtr = std::shared_ptr<const AdInfo>;

enum class ErrorCode : int {
    NoFill = 204,
    NotInitialized = -5601,
    InvalidAdUnit = -5602,
    Timeout = -1001,
    LoadFailed = -5001,
    NoAdReady = -24,
    AnotherAdOnScreen = -23,
    DisplayFailed = -4205,
};

struct ErrorInfo {
    ErrorCode Code = ErrorCode::LoadFailed;
    std::string Message;
};

struct Reward {
    std::string Label;
    int Amount = 0;
};

// Handlers get the ad unit id first; the lists may be joined and left from any thread, also from inside
// a callback.
using AdInfoEvent = ThreadSafeHandlerList<const std::string&, AdInfoPtr>;
using ErrorEvent = ThreadSafeHandlerList<const std::string&, const ErrorInfo&>;
using DisplayErrorEvent = ThreadSafeHandlerList<const std::string&, const ErrorInfo&, AdInfoPtr>;
using RewardEvent = ThreadSafeHandlerList<const std::string&, const Reward&, AdInfoPtr>;

struct MaxSdkCallbacks {
    // Banners pay once per load, when first shown after it; a tap on the strip is a click. Expanding and
    // collapsing come from a player the simulation does not have: those lists are never raised.
    struct BannerEvents {
        AdInfoEvent OnAdLoadedEvent;
        ErrorEvent OnAdLoadFailedEvent;
        AdInfoEvent OnAdClickedEvent;
        AdInfoEvent OnAdRevenuePaidEvent;
        AdInfoEvent OnAdExpandedEvent;
        AdInfoEvent OnAdCollapsedEvent;
    };
    // Displayed comes with the ad on screen and revenue paid right after it; clicked for a tap on it;
    // hidden when it leaves the screen. A show without a ready ad gets display failed (with no ad info).
    struct InterstitialEvents {
        AdInfoEvent OnAdLoadedEvent;
        ErrorEvent OnAdLoadFailedEvent;
        AdInfoEvent OnAdDisplayedEvent;
        AdInfoEvent OnAdClickedEvent;
        AdInfoEvent OnAdHiddenEvent;
        DisplayErrorEvent OnAdDisplayFailedEvent;
        AdInfoEvent OnAdRevenuePaidEvent;
    };
    // As interstitials, plus the reward: on time it comes while the ad is on screen, a late one after the
    // hide; an ad closed before its reward time earns none.
    struct RewardedEvents {
        AdInfoEvent OnAdLoadedEvent;
        ErrorEvent OnAdLoadFailedEvent;
        AdInfoEvent OnAdDisplayedEvent;
        AdInfoEvent OnAdClickedEvent;
        AdInfoEvent OnAdRevenuePaidEvent;
        AdInfoEvent OnAdHiddenEvent;
        DisplayErrorEvent OnAdDisplayFailedEvent;
        RewardEvent OnAdReceivedRewardEvent;
    };

    // Raised once per InitializeSdk, unless the initialisation stays silent.
    static ThreadSafeHandlerList<>& OnSdkInitializedEvent();
    static BannerEvents& Banner();
    static InterstitialEvents& Interstitial();
    static RewardedEvents& Rewarded();

    MaxSdkCallbacks() = delete;
};

class MaxSdk {
public:
    static void SetVerboseLogging(bool enabled);
    static void SetHasUserConsent(bool hasUserConsent);
    // Answers with OnSdkInitializedEvent after the init latency (or never, when silent).
    static void InitializeSdk();
    static bool IsInitialized();

    // Creates (or re-creates) the banner of an ad unit, hidden, and loads it. A banner shows once loaded
    // and asked to show, in either order.
    static void CreateBanner(const std::string& adUnitIdentifier, BannerPosition position);
    // These four throw std::runtime_error for an ad unit without a banner. The background colour is the
    // strip's, from now on (OnScreenAd::background).
    static void SetBannerBackgroundColor(const std::string& adUnitIdentifier, Color color);
    static void ShowBanner(const std::string& adUnitIdentifier);
    static void HideBanner(const std::string& adUnitIdentifier);
    static void DestroyBanner(const std::string& adUnitIdentifier);

    // A load answers with loaded or load failed: before initialisation, for an empty or unknown ad unit
    // id at once, else after the load latency (or the time-out). A load while one is in flight is
    // answered by that one.
    static void LoadInterstitial(const std::string& adUnitIdentifier);
    static bool IsInterstitialReady(const std::string& adUnitIdentifier);
    static void ShowInterstitial(const std::string& adUnitIdentifier, const std::string& placement = {},
                                 const std::string& customData = {});
    static void LoadRewardedAd(const std::string& adUnitIdentifier);
    static bool IsRewardedAdReady(const std::string& adUnitIdentifier);
    static void ShowRewardedAd(const std::string& adUnitIdentifier, const std::string& placement = {},
                               const std::string& customData = {});

    static void ShowMediationDebugger();

    // The harness side: settings "sdk.max" and scripted outcomes, keyed by call name ("InitializeSdk",
    // "CreateBanner", "LoadInterstitial", "LoadRewardedAd", "ShowInterstitial", "ShowRewardedAd",
    // "ShowBanner", "HideBanner", "DestroyBanner", "SetBannerBackgroundColor").
    static SimulatedSdk& simulation();
    // Back to a fresh process: not initialised, no ads, no handlers, answers owed so far never come.
    static void Reset();

    static constexpr std::string_view kSdkName = "max";

    MaxSdk() = delete;
};

}  // namespace platform::sdk::max
