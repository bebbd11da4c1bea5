/*
 * Simulates an ad mediation SDK: initialisation, consent-style settings, and banner, interstitial
 * and rewarded ad objects. Calls are logged and handed to one shared simulation, which plans their
 * outcome; results come back later through callbacks that log first and then raise handler lists.
 * Each ad object is built in two steps: the base constructor prepares the hooks, and the derived
 * constructor calls Finish, which adds its own lists and creates the slot that the other methods
 * rely on. The slot must be destroyed before the lists its hooks point to. Success of Init sets a
 * shared flag that each load passes to its plan.
 */
#include "platform/sdk/levelplay/LevelPlay.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "platform/core/EnumText.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/EventLog.h"
#include "platform/sdk/ads/AdSimulation.h"

namespace platform::sdk::levelplay {
namespace {

using ads::AdError;
using ads::AdKind;
using ads::LoadedAd;
using Args = nlohmann::ordered_json;

constexpr auto kPositionText =
    MakeEnumText<LevelPlayBannerPosition>({{LevelPlayBannerPosition::TopCenter, "TopCenter"},
                                           {LevelPlayBannerPosition::BottomCenter, "BottomCenter"}});

// Several causes share a code: an empty and an unknown ad unit both become InvalidAdUnit, and None
// and Failed both fall through to LoadFailed. There is no default label, so a compiler can warn
// when a new AdError is not handled.
LevelPlayErrorCode CodeOf(AdError error) {
    switch (error) {
        case AdError::NoFill:
            return LevelPlayErrorCode::NoFill;
        case AdError::NotInitialized:
            return LevelPlayErrorCode::NotInitialized;
        case AdError::EmptyAdUnit:
        case AdError::UnknownAdUnit:
            return LevelPlayErrorCode::InvalidAdUnit;
        case AdError::Timeout:
            return LevelPlayErrorCode::Timeout;
        case AdError::NoAdReady:
            return LevelPlayErrorCode::NoAdReady;
        case AdError::AnotherAdOnScreen:
            return LevelPlayErrorCode::AnotherAdOnScreen;
        case AdError::DisplayFailed:
            return LevelPlayErrorCode::DisplayFailed;
        case AdError::None:
        case AdError::Failed:
            break;
    }
    return LevelPlayErrorCode::LoadFailed;
}

// Gives JSON null for a missing value, so the key stays in the record and absence can be told from
// an empty string or a zero.
Args Optional(const std::optional<std::string>& v) {
    return v ? Args(*v) : Args(nullptr);
}
Args Optional(const std::optional<double>& v) {
    return v ? Args(*v) : Args(nullptr);
}

// The result starts the call names in the log, for example "RewardedAd" in "RewardedAd.LoadAd".
// LoadAd passes that same name to the load plan, and the derived classes spell it out in their own
// literals, so a change here has to be made there too.
std::string TypeName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "BannerAd";
        case AdKind::Interstitial:
            return "InterstitialAd";
        case AdKind::Rewarded:
            return "RewardedAd";
    }
    return "Ad";
}

// Used when an ad object was given no placement name. Interstitial and rewarded objects pass none
// to the base constructor, so their impressions carry these names.
std::string DefaultPlacement(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "DefaultBanner";
        case AdKind::Interstitial:
            return "DefaultInterstitial";
        case AdKind::Rewarded:
            return "DefaultRewardedVideo";
    }
    return {};
}

// Joins the network and the ad unit text with a space; an ad without a network starts with
// "unknown". The ad info and the impression data both use it, so their instance names agree.
std::string InstanceName(const LoadedAd& ad, AdKind kind) {
    return ad.network.value_or("unknown") + " " + std::string(ads::ImpressionAdUnit(kind));
}

// Builds a fresh info object for each callback. It carries the revenue known at load, whereas
// Impression reports the paid revenue, so the two figures for one ad may differ.
LevelPlayAdInfoPtr MakeInfo(const std::string& adUnit, AdKind kind, const LoadedAd& ad) {
    auto i = std::make_shared<LevelPlayAdInfo>();
    i->adUnitId = adUnit;
    i->adFormat = std::string(ads::ImpressionAdUnit(kind));
    i->adNetwork = ad.network;
    i->instanceName = InstanceName(ad, kind);
    i->revenue = ad.loadRevenue;
    return i;
}

Args InfoArgs(std::uint64_t id, const LevelPlayAdInfo& i) {
    return Args{{"adId", id},
                {"adUnitId", i.adUnitId},
                {"adNetwork", Optional(i.adNetwork)},
                {"instanceName", i.instanceName},
                {"revenue", Optional(i.revenue)}};
}

// The one shared simulation behind the static API and all ad objects. It adds the initialised flag
// and the ad id counter to the base class.
class LevelPlaySimulation final : public ads::AdSdkSimulation {
public:
    // The defaults are given by position, so their order must be kept. The last argument is the
    // call name that Init also passes to PlanInit.
    LevelPlaySimulation()
        : AdSdkSimulation(std::string(LevelPlay::kSdkName),
                          ads::AdSdkDefaults{
                              0.5,
                              1.2,
                              {{"ironSource", 3.0, 0.011, 0.011}, {"AdMob", 1.0, 0.009, 0.012}},
                              {"lp-android-banner", "lp-ios-banner"},
                              {"lp-android-interstitial", "lp-ios-interstitial"},
                              {"lp-android-rewarded", "lp-ios-rewarded"},
                              {"lp-android-app", "lp-ios-app"},
                              true,
                          },
                          "Init") {}

    void Init(const std::string& appKey, const std::string& userId, const std::vector<std::string>& formats) {
        // The key is registered as a secret before the first record that contains it.
        EventLog::RegisterSecret(appKey);
        Log("Init", {{"appKey", appKey}, {"userId", userId}, {"adFormats", formats}});
        ads::InitPlan plan = PlanInit("Init");
        // The key is checked only when the plan has no error of its own, so a planned failure
        // keeps its text. A key of blanks gives "app key is empty"; an unlisted key x gives
        // "unknown app key 'x'".
        if (plan.error.empty()) {
            if (appKey.find_first_not_of(" \t") == std::string::npos) {
                plan.error = "app key is empty";
                // A bad key is always answered: this overrides a plan that would have stayed
                // silent.
                plan.silent = false;
            } else if (!KnowsAppKey(appKey)) {
                plan.error = "unknown app key '" + appKey + "'";
                plan.silent = false;
            }
        }
        // A silent plan raises neither event and leaves the flag alone; the "Init" record above is
        // the only trace.
        if (plan.silent) {
            return;
        }
        // Answers later, after the planned latency, never from inside Init. The error is copied
        // because the plan is a local; capturing this is sound because the simulation is never
        // destroyed.
        Schedule(plan.latency, [this, error = plan.error] {
            if (!error.empty()) {
                const LevelPlayInitError e{LevelPlayErrorCode::InitFailed, error};
                Log("OnInitFailed", {{"errorCode", static_cast<int>(e.errorCode)}, {"errorMessage", error}});
                LevelPlay::OnInitFailed().Raise(e);
                return;
            }
            // Set before the event is raised, so a handler that checks IsInitialized or loads an
            // ad at once already sees true.
            initialized_.store(true);
            Log("OnInitSuccess", Args::object());
            LevelPlay::OnInitSuccess().Raise();
        });
    }

    bool initialized() const { return initialized_.load(); }
    // Returns the value before the increment, so the first ad object gets 1 and the next 2, and
    // two threads cannot draw the same id.
    std::uint64_t NextAdId() { return nextAdId_.fetch_add(1); }

    void Reset() {
        NewGeneration();
        initialized_.store(false);
        // Numbering starts again at 1, so an ad id identifies an object only between two resets.
        nextAdId_.store(1);
    }

    // Feeds the impression list shared by all ad objects, not a list of the object that showed the
    // ad. With serial 7 and network index 0, the auction id is "auction-7" and the instance id
    // "0".
    void Impression(AdKind kind, const LoadedAd& ad, const std::string& placement) {
        auto data = std::make_shared<ImpressionData>();
        data->adNetwork = ad.network;
        data->instanceName = InstanceName(ad, kind);
        data->adUnit = std::string(ads::ImpressionAdUnit(kind));
        data->instanceId = std::to_string(ad.networkIndex);
        data->auctionId = "auction-" + std::to_string(ad.serial);
        data->placement = placement;
        data->revenue = ad.paidRevenue;
        Log("OnImpressionDataReady", {{"adNetwork", Optional(data->adNetwork)},
                                      {"instanceName", data->instanceName},
                                      {"adUnit", Optional(data->adUnit)},
                                      {"instanceId", data->instanceId},
                                      {"auctionId", data->auctionId},
                                      {"placement", data->placement},
                                      {"revenue", Optional(data->revenue)}});
        // Raised after the record is written, so anything a handler logs comes after the
        // impression itself.
        LevelPlay::OnImpressionDataReady().Raise(data);
    }

private:
    // Atomic because callers may read the flag on one thread while the scheduled answer sets it on
    // another.
    std::atomic<bool> initialized_{false};
    std::atomic<std::uint64_t> nextAdId_{1};
};

LevelPlaySimulation& Sim() {
    static auto* sdk = new LevelPlaySimulation();  // never destroyed: SDK threads may outlive statics
    return *sdk;
}

// Holds one object per type, not per call site: two events with the same handler list type would
// share a single list. The three events below differ in their argument types, which keeps them
// apart.
template <typename T>
T& Leaked() {
    static auto* value = new T();  // never destroyed: SDK threads may outlive statics
    return *value;
}

}  // namespace

// Puts the numeric code before the message, so code 5 with "no ad" reads "5: no ad".
std::string LevelPlayAdDisplayInfoError::ToString() const {
    return std::to_string(static_cast<int>(levelPlayError.errorCode)) + ": " + levelPlayError.errorMessage;
}

std::string_view ToString(LevelPlayBannerPosition position) {
    return kPositionText.ToText(position, "Unknown");
}

// Only writes a record and keeps no value here; the same holds for the manual-load, pause and
// metadata setters that follow.
void LevelPlay::SetConsent(bool consent) {
    Sim().Log("SetConsent", {{"consent", consent}});
}

void LevelPlay::SetManualLoadRewardedVideo(bool manual) {
    Sim().Log("SetManualLoadRewardedVideo", {{"manual", manual}});
}

void LevelPlay::SetPauseGame(bool pause) {
    Sim().Log("SetPauseGame", {{"pause", pause}});
}

void LevelPlay::SetMetaData(const std::string& key, const std::string& value) {
    Sim().Log("SetMetaData", {{"key", key}, {"value", value}});
}

void LevelPlay::Init(const std::string& appKey, const std::string& userId,
                     const std::vector<std::string>& adFormats) {
    Sim().Init(appKey, userId, adFormats);
}

// Turns true when the success answer is delivered, not when Init is called. A later Init that
// fails does not clear it; Reset does.
bool LevelPlay::IsInitialized() {
    return Sim().initialized();
}

void LevelPlay::LaunchTestSuite() {
    Sim().Log("LaunchTestSuite", Args::object());
}

void LevelPlay::OnApplicationPause(bool paused) {
    Sim().Log("OnApplicationPause", {{"paused", paused}});
}

ThreadSafeHandlerList<>& LevelPlay::OnInitSuccess() {
    return Leaked<ThreadSafeHandlerList<>>();
}

ThreadSafeHandlerList<const LevelPlayInitError&>& LevelPlay::OnInitFailed() {
    return Leaked<ThreadSafeHandlerList<const LevelPlayInitError&>>();
}

ThreadSafeHandlerList<ImpressionDataPtr>& LevelPlay::OnImpressionDataReady() {
    return Leaked<ThreadSafeHandlerList<ImpressionDataPtr>>();
}

SimulatedSdk& LevelPlay::simulation() {
    return Sim();
}

void LevelPlay::Reset() {
    Sim().Reset();
    Sim().ClearScript();
    // Drops the handlers of all subscribers, so code that wants these events after a reset must
    // subscribe again.
    OnInitSuccess().Clear();
    OnInitFailed().Clear();
    OnImpressionDataReady().Clear();
}

namespace {
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Add("LevelPlay", [] { LevelPlay::Reset(); });
}  // namespace

// --- ad objects

LevelPlayAdObject::LevelPlayAdObject(int kind, std::string adUnitId, std::string placementName, bool visible,
                                     bool top)
    : adUnitId_(std::move(adUnitId)),
      placementName_(std::move(placementName)),
      adId_(Sim().NextAdId()),
      kind_(kind) {
    const auto adKind = static_cast<AdKind>(kind);
    // Registered before the id can reach a record, such as the "Create" one written by the derived
    // constructors.
    EventLog::RegisterSecret(adUnitId_);
    // The hooks reach this object's lists only through the slot's gate, which DestroyAd (and so the
    // destructor) closes before the lists go.
    const std::uint64_t id = adId_;
    // Read from the member, since the parameter was moved from in the initialiser list. The hooks
    // capture these locals by value, so they need no access to the object for them.
    const std::string adUnit = adUnitId_;
    const std::string prefix = Prefix() + ".";
    const std::string placement = placementName_.empty() ? DefaultPlacement(adKind) : placementName_;
    auto info = [adUnit, adKind](const LoadedAd& ad) { return MakeInfo(adUnit, adKind, ad); };
    // Makes a hook that logs the ad's info under the given name and then raises the event. The
    // event is captured by reference and refers to the member list itself, not to the parameter,
    // so it stays valid after this lambda returns.
    auto raise = [id, info, prefix](const char* name, AdInfoEvent& event) {
        return [=, &event](const LoadedAd& ad) {
            const auto i = info(ad);
            Sim().Log(prefix + name, InfoArgs(id, *i));
            event.Raise(i);
        };
    };
    auto error = [adUnit](AdError e, const std::string& message) {
        return LevelPlayAdError{adUnit, CodeOf(e), message};
    };

    ads::SlotHooks h;
    h.loaded = raise("OnAdLoaded", OnAdLoaded);
    h.loadFailed = [this, id, prefix, error](AdError e, const std::string& message) {
        const auto err = error(e, message);
        Sim().Log(prefix + "OnAdLoadFailed",
                  {{"adId", id}, {"errorCode", static_cast<int>(err.errorCode)}, {"errorMessage", message}});
        OnAdLoadFailed.Raise(err);
    };
    h.displayed = raise("OnAdDisplayed", OnAdDisplayed);
    // Touches nothing in this object: the impression goes to the shared feed with the placement
    // fixed at construction.
    h.paid = [adKind, placement](const LoadedAd& ad) { Sim().Impression(adKind, ad, placement); };
    h.displayFailed = [this, id, prefix, error, info](AdError e, const std::string& message,
                                                      const std::optional<LoadedAd>& ad) {
        // The info is null when the show failed without a loaded ad, so handlers must check it
        // before use.
        const LevelPlayAdDisplayInfoError err{ad ? info(*ad) : nullptr, error(e, message)};
        Sim().Log(prefix + "OnAdDisplayFailed", {{"adId", id}, {"error", err.ToString()}});
        OnAdDisplayFailed.Raise(err);
    };
    // Expiry and a close request are only logged; no handler list is raised for them.
    h.expired = [id, prefix](const LoadedAd&) { Sim().Log(prefix + "AdExpired", {{"adId", id}}); };
    h.closeRequested = [id, prefix] { Sim().Log(prefix + "Close", {{"adId", id}}); };
    h.clicked = raise("OnAdClicked", OnAdClicked);
    // Parked until Finish, because the closed and rewarded lists are members of the derived
    // classes and do not exist yet while this constructor runs.
    hooks_ = std::make_unique<ads::SlotHooks>(std::move(h));
    top_ = top;
    visible_ = visible;
}

// Must be called exactly once, from the derived constructor's body, where that class's lists
// already exist. It consumes the parked hooks, so a second call would find none. A null argument
// leaves the matching hook unset.
void LevelPlayAdObject::Finish(AdInfoEvent* closed, RewardEvent* rewarded) {
    const auto adKind = static_cast<AdKind>(kind_);
    const std::uint64_t id = adId_;
    const std::string adUnit = adUnitId_;
    const std::string prefix = Prefix() + ".";
    if (closed != nullptr) {
        hooks_->closed = [id, adUnit, adKind, prefix, closed](const LoadedAd& ad) {
            const auto i = MakeInfo(adUnit, adKind, ad);
            Sim().Log(prefix + "OnAdClosed", InfoArgs(id, *i));
            closed->Raise(i);
        };
    }
    if (rewarded != nullptr) {
        hooks_->rewarded = [id, adUnit, adKind, prefix, rewarded](const LoadedAd& ad) {
            // Every reward is the same: name "reward", amount 1.
            const LevelPlayReward reward{"reward", 1};
            Sim().Log(prefix + "OnAdRewarded",
                      {{"adId", id}, {"name", reward.name}, {"amount", reward.amount}});
            rewarded->Raise(MakeInfo(adUnit, adKind, ad), reward);
        };
    }
    // Until this point there is no slot, and LoadAd, DestroyAd and destroyed() all use it without
    // a check.
    slot_ = std::make_shared<ads::AdSlot>(Sim(), adKind, std::move(*hooks_), visible_,
                                          top_ ? BannerEdge::Top : BannerEdge::Bottom);
    hooks_.reset();
}

LevelPlayAdObject::~LevelPlayAdObject() {
    // The slot is null if construction ended before Finish created it. For a banner, which has no
    // lists of its own, this is where the slot is closed; the other two have already done so in
    // their own destructors.
    if (slot_) {
        slot_->Destroy();
    }
}

std::string LevelPlayAdObject::Prefix() const {
    return TypeName(static_cast<AdKind>(kind_));
}

// Callers run this first, so a call on a destroyed object leaves one record, with the error, and
// never reaches the slot.
void LevelPlayAdObject::ThrowIfDestroyed(std::string_view call) const {
    if (slot_->destroyed()) {
        const std::string message = "the ad object was destroyed";
        Sim().Log(Prefix() + "." + std::string(call), {{"adId", adId_}}, message);
        throw std::runtime_error(message);
    }
}

void LevelPlayAdObject::LoadAd() {
    ThrowIfDestroyed("LoadAd");
    const std::string call = Prefix() + ".LoadAd";
    Sim().Log(call, {{"adId", adId_}});
    // The initialised flag is read at the moment of the call and handed to the plan. A load that
    // fails is reported through the OnAdLoadFailed hook, not by a throw from here.
    slot_->Load(Sim().PlanLoad(static_cast<AdKind>(kind_), call, adUnitId_, Sim().initialized()));
}

void LevelPlayAdObject::DestroyAd() {
    // A repeated call adds no second record.
    if (!slot_->destroyed()) {
        Sim().Log(Prefix() + ".DestroyAd", {{"adId", adId_}});
    }
    slot_->Destroy();
}

bool LevelPlayAdObject::destroyed() const {
    return slot_->destroyed();
}

LevelPlayInterstitialAd::LevelPlayInterstitialAd(std::string adUnitId)
    : LevelPlayAdObject(static_cast<int>(AdKind::Interstitial), std::move(adUnitId), {}, false, false) {
    Finish(&OnAdClosed, nullptr);
    Sim().Log("InterstitialAd.Create", {{"adId", adId_}, {"adUnitId", adUnitId_}});
}

LevelPlayInterstitialAd::~LevelPlayInterstitialAd() {
    // Members of this class go before the base destructor runs, so leaving this to the base would
    // let the closed hook reach a list that no longer exists.
    slot_->Destroy();  // before this class's lists go
}

// Can be asked after DestroyAd too: it has no destroyed check, and it writes no record.
bool LevelPlayInterstitialAd::IsAdReady() const {
    return slot_->IsReady();
}

void LevelPlayInterstitialAd::ShowAd(const std::string& placementName) {
    ThrowIfDestroyed("ShowAd");
    Sim().Log("InterstitialAd.ShowAd", {{"adId", adId_}, {"placementName", placementName}});
    // Readiness is not checked here; the slot gets the plan, and a failed show arrives through
    // OnAdDisplayFailed.
    slot_->Show(Sim().PlanShow(AdKind::Interstitial, "InterstitialAd.ShowAd"));
}

LevelPlayRewardedAd::LevelPlayRewardedAd(std::string adUnitId)
    : LevelPlayAdObject(static_cast<int>(AdKind::Rewarded), std::move(adUnitId), {}, false, false) {
    // Unlike the interstitial, passes both lists, so this object also reports rewards.
    Finish(&OnAdClosed, &OnAdRewarded);
    Sim().Log("RewardedAd.Create", {{"adId", adId_}, {"adUnitId", adUnitId_}});
}

LevelPlayRewardedAd::~LevelPlayRewardedAd() {
    slot_->Destroy();  // before this class's lists go
}

bool LevelPlayRewardedAd::IsAdReady() const {
    return slot_->IsReady();
}

void LevelPlayRewardedAd::ShowAd(const std::string& placementName) {
    ThrowIfDestroyed("ShowAd");
    Sim().Log("RewardedAd.ShowAd", {{"adId", adId_}, {"placementName", placementName}});
    // The plan is asked for under the same name as the record, so the two strings must stay equal.
    slot_->Show(Sim().PlanShow(AdKind::Rewarded, "RewardedAd.ShowAd"));
}

LevelPlayBannerAd::LevelPlayBannerAd(std::string adUnitId, LevelPlayAdSize size,
                                     LevelPlayBannerPosition position, std::string placementName,
                                     bool displayOnLoad, bool respectSafeArea)
    : LevelPlayAdObject(static_cast<int>(AdKind::Banner), std::move(adUnitId), std::move(placementName),
                        displayOnLoad, position == LevelPlayBannerPosition::TopCenter) {
    // A banner has no closed or rewarded event, so both hooks stay unset. Finish is still needed,
    // as it creates the slot.
    Finish(nullptr, nullptr);
    // Logs the members because the matching parameters were moved into the base. The safe area
    // choice is recorded and used nowhere else here.
    Sim().Log("BannerAd.Create", {{"adId", adId_},
                                  {"adUnitId", adUnitId_},
                                  {"size", size == LevelPlayAdSize::BANNER ? "BANNER" : "?"},
                                  {"position", ToString(position)},
                                  {"placementName", placementName_},
                                  {"displayOnLoad", displayOnLoad},
                                  {"respectSafeArea", respectSafeArea}});
}

void LevelPlayBannerAd::ShowAd() {
    ThrowIfDestroyed("ShowAd");
    Sim().Log("BannerAd.ShowAd", {{"adId", adId_}});
    // Only switches visibility, with no show plan, unlike the full-screen ads.
    slot_->SetVisible(true);
}

void LevelPlayBannerAd::HideAd() {
    ThrowIfDestroyed("HideAd");
    Sim().Log("BannerAd.HideAd", {{"adId", adId_}});
    // Hides without destroying the slot, so a later ShowAd can make the banner visible again.
    slot_->SetVisible(false);
}

}  // namespace platform::sdk::levelplay
