#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/sdk/SimulatedSdk.h"
#include "platform/sdk/ads/OnScreenAds.h"

// The behaviour that the simulated ad SDKs share: loads that fill or not after a latency, ads drawn
// from a weighted table of networks, time-outs, expiry, shows with their time on screen, rewards and
// closes. Each SDK wraps it in its own calls, records and callbacks.
namespace platform::sdk::ads {

enum class AdKind { Banner, Interstitial, Rewarded };

// "banner", "interstitial", "rewarded": the group of the kind's knobs.
std::string_view KnobGroup(AdKind kind);
// "banner", "interstitial", "rewarded_video": the ad unit text of the kind's impressions.
std::string_view ImpressionAdUnit(AdKind kind);
OnScreenAdKind ScreenKind(AdKind kind);

// One row of an SDK's network table.
struct Network {
    std::string name;
    double weight = 1.0;
    double loadRevenue = 0.0;  // US dollars an ad reports when it loads
    double paidRevenue = 0.0;  // US dollars its impression pays
};

// Why a load or a show failed; each SDK maps it onto its own error codes.
enum class AdError {
    None,
    NotInitialized,
    EmptyAdUnit,
    UnknownAdUnit,
    NoFill,
    Timeout,
    Failed,  // a scripted or drawn failure of the load
    NoAdReady,
    AnotherAdOnScreen,
    DisplayFailed,
};

// An ad that loaded, as the SDK's records describe it.
struct LoadedAd {
    std::optional<std::string> network;
    std::optional<double> loadRevenue;
    std::optional<double> paidRevenue;
    int networkIndex = -1;     // row of the network table; -1 for a network the table does not hold
    std::uint64_t serial = 0;  // the SDK's count of filled loads, from 1
};

struct LoadPlan {
    AdError error = AdError::None;
    std::string message;
    double latency = 0.0;        // seconds until the answer
    LoadedAd ad;                 // when it fills
    double expirySeconds = 0.0;  // 0: never
};

enum class RewardTiming { OnTime, Late, Missing };

struct ShowPlan {
    AdError error = AdError::None;
    std::string message;
    double latency = 0.0;  // seconds from the show call to the display (or its failure)
    double secondsOnScreen = 0.0;
    RewardTiming reward = RewardTiming::OnTime;
    double rewardAfterSeconds = 0.0;  // into the display
    double lateSeconds = 0.0;         // after the close
};

struct InitPlan {
    std::string error;  // non-empty: the initialisation fails with this text
    bool silent = false;
    double latency = 0.0;
};

// The built-in behaviour of one SDK; every value becomes a knob of "sdk.<name>".
struct AdSdkDefaults {
    double initLatency = 0.0;
    double loadLatency = 0.0;
    std::vector<Network> networks;
    std::vector<std::string> bannerAdUnits, interstitialAdUnits, rewardedAdUnits;
    std::vector<std::string> appKeys;  // empty: the SDK takes no app key
    bool initCanFail = false;          // declares "failures.<init call>"
};

// Runs an SDK's answer only while its ad object or ad unit is alive. Close() waits for an answer that is
// running to finish, unless it is called from inside that answer, so that once it returns no callback of
// the object starts or is still running.
class CallbackGate {
public:
    // Runs `body` unless the gate is closed; answers whether it ran.
    bool Run(const std::function<void()>& body);
    void Close();
    bool closed() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    bool closed_ = false;
    int running_ = 0;
    std::thread::id runner_;
};

// A simulated ad SDK on the harness: its knobs, its decisions and its scheduling.
//
// Knobs ("sdk.<name>."):
//   init.latencySeconds, init.silent          the initialisation's answer (and failures.<init call>)
//   timeoutSeconds                            a load whose latency exceeds it fails after it
//   networks                                  [{name, weight > 0, loadRevenue >= 0, paidRevenue >= 0}, ...]
//   adUnits.banner|interstitial|rewarded      the ad unit ids the SDK knows, separated by commas
//   appKeys                                   (LevelPlay) the app keys it knows
//   <kind>.latencySeconds, <kind>.fillRate
//   interstitial|rewarded.expirySeconds     a loaded ad stops being ready after it (0: never)
//   banner.revenue                            load and paid revenue of a banner
//   interstitial|rewarded.secondsOnScreen, .displayFailureRate
//   rewarded.rewardAfterSeconds, .lateRewardRate, .lateRewardSeconds, .missingRewardRate
//
// Scripted outcomes (SimulatedSdk::ScriptNext, keyed by the call's event-log name) come before the
// knobs; see platform/sdk/ads/AdScript.h for their members.
class AdSdkSimulation : public SimulatedSdk {
public:
    // Any thread. Decisions are made, and drawn, on the calling thread.
    InitPlan PlanInit(std::string_view call);
    LoadPlan PlanLoad(AdKind kind, std::string_view call, const std::string& adUnitId, bool initialized);
    ShowPlan PlanShow(AdKind kind, std::string_view call);

    bool KnowsAdUnit(AdKind kind, const std::string& adUnitId) const;
    bool KnowsAppKey(const std::string& appKey) const;
    double TimeoutSeconds() const;

    // Runs `answer` on this SDK's thread after `delay` seconds, unless the SDK was reset meanwhile.
    void Schedule(double delay, std::function<void()> answer);
    void Log(std::string_view call, nlohmann::ordered_json args, std::string_view error = {}) const {
        Record(call, std::move(args), error);
    }
    // Forgets every answer owed so far: they find a newer generation when they come due.
    void NewGeneration();

protected:
    AdSdkSimulation(std::string name, AdSdkDefaults defaults, std::string initCall);

private:
    std::vector<Network> Networks() const;
    std::vector<std::string> List(std::string_view path) const;

    std::string initCall_;
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<std::uint64_t> filled_{0};
};

// The hooks through which a slot hands its events to its SDK; run on the SDK's thread, inside the
// slot's gate. Empty hooks are skipped.
struct SlotHooks {
    std::function<void(const LoadedAd&)> loaded;
    std::function<void(AdError, const std::string&)> loadFailed;
    std::function<void(const LoadedAd&)> displayed;  // the full-screen ad is on screen, or the banner strip
    std::function<void(const LoadedAd&)> paid;       // right after displayed; once per load for banners
    std::function<void(AdError, const std::string&, const std::optional<LoadedAd>&)> displayFailed;
    std::function<void(const LoadedAd&)> rewarded;
    std::function<void(const LoadedAd&)> closed;
    std::function<void(const LoadedAd&)> expired;
    std::function<void()> closeRequested;          // on the thread that asked for the close
    std::function<void(const LoadedAd&)> clicked;  // the player tapped the ad on screen
};

// One ad unit (or ad object) of an SDK: at most one load in flight, at most one ad ready, and for
// full-screen kinds at most one showing. Calls from any thread; answers on the SDK's thread.
class AdSlot : public std::enable_shared_from_this<AdSlot> {
public:
    AdSlot(AdSdkSimulation& sdk, AdKind kind, SlotHooks hooks, bool visible = false,
           BannerEdge edge = BannerEdge::Bottom);
    ~AdSlot();

    AdKind kind() const { return kind_; }

    // A load while one is in flight changes nothing (its answer is still to come); a load while an ad is
    // ready reports that ad loaded again after the plan's latency.
    void Load(LoadPlan plan);
    bool IsReady() const;
    // Full-screen kinds. Without a ready ad, or with another full-screen ad on screen, the display fails.
    void Show(ShowPlan plan);
    // The player's close; the auto-close comes the same way.
    void Close();
    // Banners: shown or hidden; a loaded banner shows its strip (and pays once per load) when visible.
    void SetVisible(bool visible);
    // Banners: the strip's colour, now and for the strips to come.
    void SetBackground(OnScreenColor color);

    // After it returns no callback of this slot starts or is still running (unless it is called from
    // inside one); its ads leave the screen.
    void Destroy();
    bool destroyed() const { return gate_.closed(); }

private:
    struct Showing {
        LoadedAd ad;
        ShowPlan plan;
        std::uint64_t serial = 0;
        bool displayed = false;
        bool rewarded = false;
        std::shared_ptr<const OnScreenAd> screen;
        double displayedAt = 0.0;  // SDK time
    };

    void Fire(const std::function<void()>& body);
    void RequestClose(std::uint64_t serial);
    void Display(std::uint64_t serial);
    void CloseShowing(std::uint64_t serial);
    void GiveReward(std::uint64_t serial);
    void Click(std::uint64_t serial);
    void ClickStrip(std::uint64_t stripSerial);
    void Expire(std::uint64_t adSerial);
    void ShowStrip();

    AdSdkSimulation& sdk_;
    AdKind kind_;
    SlotHooks hooks_;
    CallbackGate gate_;

    mutable std::mutex mutex_;
    bool loading_ = false;
    std::optional<LoadedAd> ready_;
    double expiresAt_ = 0.0;  // 0: never
    std::optional<Showing> showing_;
    std::uint64_t showSerial_ = 0;
    // Banners
    bool visible_ = false;
    BannerEdge edge_ = BannerEdge::Bottom;
    bool paidForLoad_ = false;
    std::optional<OnScreenColor> background_;
    std::shared_ptr<const OnScreenAd> strip_;
    std::uint64_t stripSerial_ = 0;  // counts the strips shown
};

}  // namespace platform::sdk::ads
