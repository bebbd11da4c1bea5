/*
 * Turns the static MaxSdk calls into work on one process-wide simulation object, which keeps an ad
 * slot for each kind and ad unit. A load or show is logged, planned by the shared ad simulation
 * and handed to its slot. The slot answers through hooks built in MakeSlot, which log the event
 * and then raise the matching list of MaxSdkCallbacks. Interstitial and rewarded slots appear on
 * first use, while banners exist only between CreateBanner and DestroyBanner or Reset. One mutex
 * guards the slots and the initialised flag, and it is released before handlers run or slots are
 * destroyed.
 */
#include "platform/sdk/max/MaxSdk.h"

#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/core/EnumText.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/ads/AdSimulation.h"

namespace platform::sdk::max {
namespace {

using ads::AdError;
using ads::AdKind;
using ads::LoadedAd;
using Args = nlohmann::ordered_json;

constexpr auto kPositionText = MakeEnumText<BannerPosition>(
    {{BannerPosition::TopCenter, "TopCenter"}, {BannerPosition::BottomCenter, "BottomCenter"}});

// Several simulation errors share one MAX code: an empty and an unknown ad unit both become
// InvalidAdUnit (-5602). None and Failed leave the switch and end as LoadFailed (-5001), so a
// caller always gets a real error code.
ErrorCode CodeOf(AdError error) {
    switch (error) {
        case AdError::NoFill:
            return ErrorCode::NoFill;
        case AdError::NotInitialized:
            return ErrorCode::NotInitialized;
        case AdError::EmptyAdUnit:
        case AdError::UnknownAdUnit:
            return ErrorCode::InvalidAdUnit;
        case AdError::Timeout:
            return ErrorCode::Timeout;
        case AdError::NoAdReady:
            return ErrorCode::NoAdReady;
        case AdError::AnotherAdOnScreen:
            return ErrorCode::AnotherAdOnScreen;
        case AdError::DisplayFailed:
            return ErrorCode::DisplayFailed;
        case AdError::None:
        case AdError::Failed:
            break;
    }
    return ErrorCode::LoadFailed;
}

// Builds the log fields of an ad event. A network that did not give its name is logged as JSON
// null rather than as an empty string, so the two stay distinguishable.
Args InfoArgs(const AdInfo& info) {
    return {{"adUnitIdentifier", info.AdUnitIdentifier},
            {"adFormat", info.AdFormat},
            {"networkName", info.NetworkName ? nlohmann::ordered_json(*info.NetworkName) : nullptr},
            {"revenue", info.Revenue}};
}

// Each event gets a record of its own, so the load figure and the paid figure of one ad never
// overwrite each other. Readers must test a missing revenue with std::isnan, because not a number
// compares unequal even to itself.
AdInfoPtr MakeInfo(const std::string& adUnit, AdKind kind, const LoadedAd& ad, bool paid) {
    auto info = std::make_shared<AdInfo>();
    info->AdUnitIdentifier = adUnit;
    info->AdFormat = std::string(ads::ImpressionAdUnit(kind));
    info->NetworkName = ad.network;
    // A record without a revenue reads as not a number: MAX records always carry one.
    const auto revenue = paid ? ad.paidRevenue : ad.loadRevenue;
    info->Revenue = revenue.value_or(std::numeric_limits<double>::quiet_NaN());
    return info;
}

class MaxSimulation final : public ads::AdSdkSimulation {
public:
    // The defaults are an aggregate filled by position, so reordering the fields of AdSdkDefaults
    // changes what these values mean. The last argument is the same call name under which
    // Initialize logs and plans.
    MaxSimulation()
        : AdSdkSimulation(std::string(MaxSdk::kSdkName),
                          ads::AdSdkDefaults{
                              0.3,
                              0.8,
                              {{"AppLovin", 3.0, 0.012, 0.012}, {"Google AdMob", 1.0, 0.010, 0.013}},
                              {"max-android-banner", "max-ios-banner"},
                              {"max-android-interstitial", "max-ios-interstitial"},
                              {"max-android-rewarded", "max-ios-rewarded"},
                              {},
                              false,
                          },
                          "InitializeSdk") {}

    // Records the call; throws when its script says it fails.
    void Call(std::string_view call, Args args, bool scriptable = false) {
        // The script is asked only for scriptable calls. CreateBanner leaves the flag off because
        // PlanLoad is given the same call name afterwards, and one call would otherwise consult
        // the script twice.
        std::string error;
        if (scriptable) {
            error = Decide(call).error;
        }
        // Logged before the throw, so a call that fails by script still leaves a record, with its
        // error text.
        Log(call, std::move(args), error);
        if (!error.empty()) {
            throw std::runtime_error(error);
        }
    }

    // Repeated calls are not merged: two calls that succeed schedule two answers and raise the
    // event twice. Until the first answer runs, loads are planned as not initialised.
    void Initialize() {
        Log("InitializeSdk", Args::object());
        const ads::InitPlan plan = PlanInit("InitializeSdk");
        if (plan.silent || !plan.error.empty()) {
            return;  // MAX has no failure report: a failed initialisation is never heard of
        }
        Schedule(plan.latency, [this] {
            {
                // The lock covers only the flag. Handlers of the event may call IsInitialized or
                // load an ad, which takes this non-recursive mutex again, so holding it during
                // Raise would deadlock. The flag is set first so that those handlers already see
                // an initialised SDK.
                std::lock_guard lock(mutex_);
                initialized_ = true;
            }
            Log("OnSdkInitializedEvent", Args::object());
            MaxSdkCallbacks::OnSdkInitializedEvent().Raise();
        });
    }

    bool initialized() const {
        std::lock_guard lock(mutex_);
        return initialized_;
    }

    // Finds the slot or makes it, both under one lock, so two threads asking for the same new ad
    // unit get the same slot. The returned shared pointer keeps the slot alive even if Reset drops
    // it from the map meanwhile.
    std::shared_ptr<ads::AdSlot> Slot(AdKind kind, const std::string& adUnit) {
        std::lock_guard lock(mutex_);
        auto& slots = slots_[kind];
        auto it = slots.find(adUnit);
        if (it == slots.end()) {
            // MakeSlot runs with mutex_ held here and so must not lock it. The bottom edge is only
            // a filler: the callers of Slot pass interstitials and rewarded ads, never banners.
            it = slots.emplace(adUnit, MakeSlot(kind, adUnit, BannerEdge::Bottom)).first;
        }
        return it->second;
    }

    // Unlike Slot, makes no slot: an unknown ad unit gives null. It cannot be const, since
    // indexing slots_ may add an empty inner map for the kind.
    std::shared_ptr<ads::AdSlot> Find(AdKind kind, const std::string& adUnit) {
        std::lock_guard lock(mutex_);
        auto& slots = slots_[kind];
        auto it = slots.find(adUnit);
        return it == slots.end() ? nullptr : it->second;
    }

    // Puts a new banner in place of the ad unit's old one, if there is one. The exchange under the
    // lock means other threads find either the old or the new slot, never a gap.
    std::shared_ptr<ads::AdSlot> NewBanner(const std::string& adUnit, BannerEdge edge) {
        std::shared_ptr<ads::AdSlot> previous;
        auto slot = MakeSlot(AdKind::Banner, adUnit, edge);
        {
            std::lock_guard lock(mutex_);
            auto& entry = slots_[AdKind::Banner][adUnit];
            previous = std::exchange(entry, slot);
        }
        // Null for the first banner of an ad unit. The old slot is destroyed after the lock is
        // released, so handlers that need mutex_ are not held up by it.
        if (previous) {
            previous->Destroy();
        }
        return slot;
    }

    // Removes the banner from the map without destroying it; that is left to the caller, outside
    // the lock. Of two threads taking the same banner, one gets the slot and the other null.
    std::shared_ptr<ads::AdSlot> TakeBanner(const std::string& adUnit) {
        std::lock_guard lock(mutex_);
        auto& slots = slots_[AdKind::Banner];
        auto it = slots.find(adUnit);
        if (it == slots.end()) {
            return nullptr;
        }
        auto slot = it->second;
        slots.erase(it);
        return slot;
    }

    // The ad unit id is registered as a secret before the first Log, otherwise this record would
    // show it in the clear. Even an empty or unknown id gets a slot, because the failure is
    // reported through that slot's hooks and not by an exception.
    void Load(AdKind kind, std::string_view call, const std::string& adUnit) {
        EventLog::RegisterSecret(adUnit);
        Log(call, {{"adUnitIdentifier", adUnit}});
        Slot(kind, adUnit)->Load(PlanLoad(kind, call, adUnit, initialized()));
    }

    // Showing an ad unit that was never loaded creates its slot, so the refusal arrives as a
    // display-failed callback. The placement and custom data are only logged and do not affect the
    // plan.
    void Show(AdKind kind, std::string_view call, const std::string& adUnit, const std::string& placement,
              const std::string& customData) {
        EventLog::RegisterSecret(adUnit);
        Log(call, {{"adUnitIdentifier", adUnit}, {"placement", placement}, {"customData", customData}});
        Slot(kind, adUnit)->Show(PlanShow(kind, call));
    }

    void Reset() {
        // Comes before the flag is cleared: an initialisation answer still owed from earlier would
        // otherwise set initialized_ back to true.
        NewGeneration();
        std::map<AdKind, std::map<std::string, std::shared_ptr<ads::AdSlot>>> slots;
        {
            std::lock_guard lock(mutex_);
            initialized_ = false;
            // The slots move into a local map, so they can be destroyed below without holding
            // mutex_, while other threads already see an empty map.
            slots.swap(slots_);
        }
        for (auto& [kind, units] : slots) {
            for (auto& [unit, slot] : units) {
                slot->Destroy();
            }
        }
    }

private:
    // Wires a slot to the callback lists. The small lambdas come first: info, raise and error do
    // the shared work, and loaded, failed, displayFailed, paid and simple each take a list and
    // return a finished hook for it. The switch then picks the lists of the kind.
    std::shared_ptr<ads::AdSlot> MakeSlot(AdKind kind, const std::string& adUnit, BannerEdge edge) {
        const std::string prefix = kind == AdKind::Banner         ? "Banner."
                                   : kind == AdKind::Interstitial ? "Interstitial."
                                                                  : "Rewarded.";
        ads::SlotHooks h;
        auto info = [adUnit, kind](const LoadedAd& ad, bool paid) {
            return MakeInfo(adUnit, kind, ad, paid);
        };
        // Logs before raising, so the event stands in the log ahead of any calls its handlers make
        // in response.
        auto raise = [this, prefix, adUnit](const char* name, AdInfoEvent& event, const AdInfoPtr& i) {
            Log(prefix + name, InfoArgs(*i));
            event.Raise(adUnit, i);
        };
        // Logs the failure and returns the record but does not raise it, because load and display
        // failures go to lists with different arguments. An interstitial load that times out is
        // logged as "Interstitial.OnAdLoadFailedEvent" with code -1001.
        auto error = [this, prefix, adUnit](const char* name, AdError e, const std::string& message) {
            ErrorInfo err{CodeOf(e), message};
            Log(prefix + name,
                {{"adUnitIdentifier", adUnit}, {"code", static_cast<int>(err.Code)}, {"message", message}});
            return err;
        };
        auto loaded = [=](AdInfoEvent& event) {
            // The hook outlives this function, so the helper lambdas are captured by copy. The
            // list is captured by reference, which holds because the callback lists are never
            // destroyed.
            return [=, &event](const LoadedAd& ad) { raise("OnAdLoadedEvent", event, info(ad, false)); };
        };
        auto failed = [=](ErrorEvent& event) {
            return [=, &event](AdError e, const std::string& message) {
                event.Raise(adUnit, error("OnAdLoadFailedEvent", e, message));
            };
        };
        auto displayFailed = [=](DisplayErrorEvent& event) {
            return [=, &event](AdError e, const std::string& message, const std::optional<LoadedAd>& ad) {
                // Without an ad to show, handlers receive a null info pointer and must check it
                // before reading. With an ad, the info carries the revenue its load reported.
                AdInfoPtr i = ad ? info(*ad, false) : nullptr;
                event.Raise(adUnit, error("OnAdDisplayFailedEvent", e, message), i);
            };
        };
        auto paid = [=](AdInfoEvent& event) {
            // The one hook that passes true, so its record carries the paid revenue; the other
            // events report the load revenue.
            return [=, &event](const LoadedAd& ad) { raise("OnAdRevenuePaidEvent", event, info(ad, true)); };
        };
        auto simple = [=](const char* name, AdInfoEvent& event) {
            return [=, &event](const LoadedAd& ad) { raise(name, event, info(ad, false)); };
        };
        // Expiry and the close request below have no list in MaxSdkCallbacks, so they are visible
        // only in the event log.
        h.expired = [this, prefix, adUnit](const LoadedAd&) {
            Log(prefix + "AdExpired", {{"adUnitIdentifier", adUnit}});
        };
        h.closeRequested = [this, prefix, adUnit] { Log(prefix + "Close", {{"adUnitIdentifier", adUnit}}); };
        switch (kind) {
            // The displayed, displayFailed, closed and rewarded hooks stay unset for a banner, as
            // BannerEvents has no lists for them.
            case AdKind::Banner: {
                auto& e = MaxSdkCallbacks::Banner();
                h.loaded = loaded(e.OnAdLoadedEvent);
                h.loadFailed = failed(e.OnAdLoadFailedEvent);
                h.paid = paid(e.OnAdRevenuePaidEvent);
                h.clicked = simple("OnAdClickedEvent", e.OnAdClickedEvent);
                break;
            }
            case AdKind::Interstitial: {
                auto& e = MaxSdkCallbacks::Interstitial();
                h.loaded = loaded(e.OnAdLoadedEvent);
                h.loadFailed = failed(e.OnAdLoadFailedEvent);
                h.displayed = simple("OnAdDisplayedEvent", e.OnAdDisplayedEvent);
                h.paid = paid(e.OnAdRevenuePaidEvent);
                h.displayFailed = displayFailed(e.OnAdDisplayFailedEvent);
                h.closed = simple("OnAdHiddenEvent", e.OnAdHiddenEvent);
                h.clicked = simple("OnAdClickedEvent", e.OnAdClickedEvent);
                break;
            }
            case AdKind::Rewarded: {
                auto& e = MaxSdkCallbacks::Rewarded();
                h.loaded = loaded(e.OnAdLoadedEvent);
                h.loadFailed = failed(e.OnAdLoadFailedEvent);
                h.displayed = simple("OnAdDisplayedEvent", e.OnAdDisplayedEvent);
                h.paid = paid(e.OnAdRevenuePaidEvent);
                h.displayFailed = displayFailed(e.OnAdDisplayFailedEvent);
                h.closed = simple("OnAdHiddenEvent", e.OnAdHiddenEvent);
                h.clicked = simple("OnAdClickedEvent", e.OnAdClickedEvent);
                // Written out rather than built with simple, because the reward list takes an
                // extra argument and the log record adds the label and amount. The reward is the
                // same for every ad: one "reward".
                h.rewarded = [this, adUnit, info, &e](const LoadedAd& ad) {
                    const Reward reward{"reward", 1};
                    const AdInfoPtr i = info(ad, false);
                    Args args = InfoArgs(*i);
                    args["label"] = reward.Label;
                    args["amount"] = reward.Amount;
                    Log("Rewarded.OnAdReceivedRewardEvent", std::move(args));
                    e.OnAdReceivedRewardEvent.Raise(adUnit, reward, i);
                };
                break;
            }
        }
        return std::make_shared<ads::AdSlot>(*this, kind, std::move(h), false, edge);
    }

    // Guards initialized_ and slots_. It is not recursive, so no method may call another locking
    // method, or raise an event, while holding it.
    mutable std::mutex mutex_;
    bool initialized_ = false;
    // Keyed by kind first, so the same id used for an interstitial and a rewarded ad gives two
    // independent slots. Full-screen slots stay until Reset.
    std::map<AdKind, std::map<std::string, std::shared_ptr<ads::AdSlot>>> slots_;
};

MaxSimulation& Sim() {
    static auto* sdk = new MaxSimulation();  // never destroyed: SDK threads may outlive statics
    return *sdk;
}

// There is one object per type, not per caller. A second event without arguments fetched as
// Leaked<ThreadSafeHandlerList<>> would be the very list of OnSdkInitializedEvent, so such an
// event needs a type of its own.
template <typename T>
T& Leaked() {
    static auto* value = new T();  // never destroyed: SDK threads may outlive statics
    return *value;
}

// Logs the refused call itself, since the caller's own Call is then never reached. The message
// contains the ad unit id, so callers must register it as a secret beforehand.
std::shared_ptr<ads::AdSlot> BannerOrThrow(const std::string& adUnit, std::string_view call) {
    auto slot = Sim().Find(AdKind::Banner, adUnit);
    if (!slot) {
        const std::string message = "no banner was created for ad unit '" + adUnit + "'";
        Sim().Log(call, {{"adUnitIdentifier", adUnit}}, message);
        throw std::runtime_error(message);
    }
    return slot;
}

}  // namespace

std::string_view ToString(BannerPosition position) {
    // A value outside the enum gives "Unknown" instead of failing.
    return kPositionText.ToText(position, "Unknown");
}

ThreadSafeHandlerList<>& MaxSdkCallbacks::OnSdkInitializedEvent() {
    return Leaked<ThreadSafeHandlerList<>>();
}

// The hooks of the slots keep references to these lists, so Reset empties them in place and never
// replaces them.
MaxSdkCallbacks::BannerEvents& MaxSdkCallbacks::Banner() {
    return Leaked<BannerEvents>();
}

MaxSdkCallbacks::InterstitialEvents& MaxSdkCallbacks::Interstitial() {
    return Leaked<InterstitialEvents>();
}

MaxSdkCallbacks::RewardedEvents& MaxSdkCallbacks::Rewarded() {
    return Leaked<RewardedEvents>();
}

void MaxSdk::SetVerboseLogging(bool enabled) {
    Sim().Log("SetVerboseLogging", {{"enabled", enabled}});
}

// Only recorded: the consent value is not kept and does not change how ads load or show.
void MaxSdk::SetHasUserConsent(bool hasUserConsent) {
    Sim().Log("SetHasUserConsent", {{"hasUserConsent", hasUserConsent}});
}

void MaxSdk::InitializeSdk() {
    Sim().Initialize();
}

bool MaxSdk::IsInitialized() {
    return Sim().initialized();
}

void MaxSdk::CreateBanner(const std::string& adUnitIdentifier, BannerPosition position) {
    EventLog::RegisterSecret(adUnitIdentifier);
    Sim().Call("CreateBanner", {{"adUnitIdentifier", adUnitIdentifier}, {"position", ToString(position)}});
    // Every position other than TopCenter goes to the bottom edge.
    auto slot = Sim().NewBanner(adUnitIdentifier,
                                position == BannerPosition::TopCenter ? BannerEdge::Top : BannerEdge::Bottom);
    // Loads through the pointer just returned rather than looking the banner up again, so a
    // simultaneous re-creation cannot send this load to another slot. A load before initialisation
    // does not throw; it ends in the load-failed callback.
    slot->Load(Sim().PlanLoad(AdKind::Banner, "CreateBanner", adUnitIdentifier, Sim().initialized()));
}

void MaxSdk::SetBannerBackgroundColor(const std::string& adUnitIdentifier, Color color) {
    EventLog::RegisterSecret(adUnitIdentifier);
    auto slot = BannerOrThrow(adUnitIdentifier, "SetBannerBackgroundColor");
    // The order is the same in all four banner calls: find the banner, let the script fail the
    // call, then act. A scripted failure therefore leaves the banner as it was.
    Sim().Call("SetBannerBackgroundColor",
               {{"adUnitIdentifier", adUnitIdentifier}, {"color", {color.r, color.g, color.b, color.a}}},
               true);
    slot->SetBackground({color.r, color.g, color.b, color.a});
}

void MaxSdk::ShowBanner(const std::string& adUnitIdentifier) {
    EventLog::RegisterSecret(adUnitIdentifier);
    auto slot = BannerOrThrow(adUnitIdentifier, "ShowBanner");
    Sim().Call("ShowBanner", {{"adUnitIdentifier", adUnitIdentifier}}, true);
    slot->SetVisible(true);
}

void MaxSdk::HideBanner(const std::string& adUnitIdentifier) {
    EventLog::RegisterSecret(adUnitIdentifier);
    auto slot = BannerOrThrow(adUnitIdentifier, "HideBanner");
    Sim().Call("HideBanner", {{"adUnitIdentifier", adUnitIdentifier}}, true);
    slot->SetVisible(false);
}

void MaxSdk::DestroyBanner(const std::string& adUnitIdentifier) {
    EventLog::RegisterSecret(adUnitIdentifier);
    (void)BannerOrThrow(adUnitIdentifier, "DestroyBanner");
    Sim().Call("DestroyBanner", {{"adUnitIdentifier", adUnitIdentifier}}, true);
    // The banner is taken from the map only now, so a scripted failure above keeps it usable. The
    // result may be null if another thread destroyed the banner after the check, and then nothing
    // is left to do.
    if (auto slot = Sim().TakeBanner(adUnitIdentifier)) {
        slot->Destroy();
    }
}

void MaxSdk::LoadInterstitial(const std::string& adUnitIdentifier) {
    Sim().Load(AdKind::Interstitial, "LoadInterstitial", adUnitIdentifier);
}

bool MaxSdk::IsInterstitialReady(const std::string& adUnitIdentifier) {
    // Uses Find, so polling an ad unit that was never loaded answers false without creating a
    // slot. The query is not logged either.
    auto slot = Sim().Find(AdKind::Interstitial, adUnitIdentifier);
    return slot && slot->IsReady();
}

void MaxSdk::ShowInterstitial(const std::string& adUnitIdentifier, const std::string& placement,
                              const std::string& customData) {
    Sim().Show(AdKind::Interstitial, "ShowInterstitial", adUnitIdentifier, placement, customData);
}

void MaxSdk::LoadRewardedAd(const std::string& adUnitIdentifier) {
    Sim().Load(AdKind::Rewarded, "LoadRewardedAd", adUnitIdentifier);
}

bool MaxSdk::IsRewardedAdReady(const std::string& adUnitIdentifier) {
    auto slot = Sim().Find(AdKind::Rewarded, adUnitIdentifier);
    return slot && slot->IsReady();
}

void MaxSdk::ShowRewardedAd(const std::string& adUnitIdentifier, const std::string& placement,
                            const std::string& customData) {
    Sim().Show(AdKind::Rewarded, "ShowRewardedAd", adUnitIdentifier, placement, customData);
}

void MaxSdk::ShowMediationDebugger() {
    Sim().Log("ShowMediationDebugger", Args::object());
}

SimulatedSdk& MaxSdk::simulation() {
    return Sim();
}

// Slots are destroyed and the script is cleared before the handler lists are emptied. The lists
// are named one by one, so a list added to the callback structs must be added here too, or its
// handlers survive the reset.
void MaxSdk::Reset() {
    Sim().Reset();
    Sim().ClearScript();
    auto& b = MaxSdkCallbacks::Banner();
    // A braced list of pointers needs a single type, so only the AdInfoEvent lists fit in the
    // loop; the error and reward lists are cleared separately.
    for (auto* list : {&b.OnAdLoadedEvent, &b.OnAdClickedEvent, &b.OnAdRevenuePaidEvent, &b.OnAdExpandedEvent,
                       &b.OnAdCollapsedEvent}) {
        list->Clear();
    }
    b.OnAdLoadFailedEvent.Clear();
    auto& i = MaxSdkCallbacks::Interstitial();
    for (auto* list : {&i.OnAdLoadedEvent, &i.OnAdDisplayedEvent, &i.OnAdClickedEvent, &i.OnAdHiddenEvent,
                       &i.OnAdRevenuePaidEvent}) {
        list->Clear();
    }
    i.OnAdLoadFailedEvent.Clear();
    i.OnAdDisplayFailedEvent.Clear();
    auto& r = MaxSdkCallbacks::Rewarded();
    for (auto* list : {&r.OnAdLoadedEvent, &r.OnAdDisplayedEvent, &r.OnAdClickedEvent, &r.OnAdHiddenEvent,
                       &r.OnAdRevenuePaidEvent}) {
        list->Clear();
    }
    r.OnAdLoadFailedEvent.Clear();
    r.OnAdDisplayFailedEvent.Clear();
    r.OnAdReceivedRewardEvent.Clear();
    MaxSdkCallbacks::OnSdkInitializedEvent().Clear();
}

namespace {
// Registers during static initialisation; the bool exists only to run that call. The lambda delays
// the work, so the simulation is not built until something first uses it.
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Add("MaxSdk", [] { MaxSdk::Reset(); });
}  // namespace

}  // namespace platform::sdk::max
