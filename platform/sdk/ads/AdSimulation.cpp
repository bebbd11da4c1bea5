#include "platform/sdk/ads/AdSimulation.h"

#include <cmath>
#include <sstream>

#include "platform/core/EnumText.h"
#include "platform/log/AsciiText.h"
#include "platform/sdk/SdkHarness.h"

namespace platform::sdk::ads {
namespace {

using Json = nlohmann::json;

constexpr auto kGroupText = MakeEnumText<AdKind>(
    {{AdKind::Banner, "banner"}, {AdKind::Interstitial, "interstitial"}, {AdKind::Rewarded, "rewarded"}});
// Differs from kGroupText only for the rewarded kind, so the two tables cannot stand in for each
// other.
constexpr auto kImpressionText = MakeEnumText<AdKind>({{AdKind::Banner, "banner"},
                                                       {AdKind::Interstitial, "interstitial"},
                                                       {AdKind::Rewarded, "rewarded_video"}});
constexpr auto kRewardText = MakeEnumText<RewardTiming>(
    {{RewardTiming::OnTime, "onTime"}, {RewardTiming::Late, "late"}, {RewardTiming::Missing, "missing"}});

constexpr double kMaxSeconds = 86400.0;
constexpr double kMaxRevenue = 1000.0;

// List() reads this form back: "a" and "b" become "a,b". An item that itself holds a comma would
// come back as two.
std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        out += (out.empty() ? "" : ",") + item;
    }
    return out;
}

bool FiniteIn(const Json& v, double low, double high) {
    // The type is checked first, because get<double>() throws on a text or a list.
    return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= low &&
           v.get<double>() <= high;
}

// The networks knob: a non-empty list of rows, each with a name, a positive weight and two revenues.
std::string CheckNetworks(const Json& v) {
    // Returned as the description of what is accepted when a row is wrong; an empty text means the
    // value passed.
    const std::string expected =
        "a non-empty list of {\"name\": text, \"weight\": number above 0, \"loadRevenue\": number from 0 to "
        "1000, \"paidRevenue\": number from 0 to 1000}";
    if (!v.is_array() || v.empty()) {
        return expected;
    }
    for (const auto& row : v) {
        // Exactly four members, so an extra or misspelt key fails. Each contains() comes before
        // the matching row[...], since reading an absent key of a const object is undefined.
        // FiniteIn lets 0 through, hence the separate test that the weight is above 0.
        if (!row.is_object() || row.size() != 4 || !row.contains("name") || !row["name"].is_string() ||
            !row.contains("weight") || !FiniteIn(row["weight"], 0.0, 1e9) ||
            row["weight"].get<double>() <= 0.0 || !row.contains("loadRevenue") ||
            !FiniteIn(row["loadRevenue"], 0.0, kMaxRevenue) || !row.contains("paidRevenue") ||
            !FiniteIn(row["paidRevenue"], 0.0, kMaxRevenue)) {
            return expected;
        }
    }
    return {};
}

Json NetworksJson(const std::vector<Network>& networks) {
    Json out = Json::array();
    for (const auto& n : networks) {
        out.push_back({{"name", n.name},
                       {"weight", n.weight},
                       {"loadRevenue", n.loadRevenue},
                       {"paidRevenue", n.paidRevenue}});
    }
    return out;
}

// A scripted revenue: a number, or null for a record without one.
std::optional<double> ScriptedRevenue(const Json& v) {
    if (v.is_number()) {
        return v.get<double>();
    }
    return std::nullopt;
}

}  // namespace

std::string_view KnobGroup(AdKind kind) {
    return kGroupText.ToText(kind);
}

std::string_view ImpressionAdUnit(AdKind kind) {
    return kImpressionText.ToText(kind);
}

OnScreenAdKind ScreenKind(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return OnScreenAdKind::Banner;
        case AdKind::Interstitial:
            return OnScreenAdKind::Interstitial;
        case AdKind::Rewarded:
            return OnScreenAdKind::Rewarded;
    }
    // Reached only by a value outside the three enumerators.
    return OnScreenAdKind::Interstitial;
}

// --- CallbackGate

bool CallbackGate::Run(const std::function<void()>& body) {
    {
        // The check of closed_ and the count of running_ share one lock, so Close() either turns
        // this body away or waits for it.
        std::lock_guard lock(mutex_);
        if (closed_) {
            return false;
        }
        ++running_;
        runner_ = std::this_thread::get_id();
    }
    // Leaves through a destructor, so a body that throws is counted out too; otherwise Close()
    // would wait forever. With a body run inside another on one thread, running_ goes 1, 2, 1, 0
    // and runner_ is cleared only at the outermost exit.
    struct Leave {
        CallbackGate& gate;
        ~Leave() {
            std::lock_guard lock(gate.mutex_);
            if (--gate.running_ == 0) {
                gate.runner_ = std::thread::id();
            }
            gate.idle_.notify_all();
        }
    } leave{*this};
    // Runs without the gate's lock, so the body may itself call Run() or Close().
    body();
    return true;
}

void CallbackGate::Close() {
    std::unique_lock lock(mutex_);
    // Set before the wait, so no new body can enter while the running ones leave.
    closed_ = true;
    // A callback that destroys its own object cannot wait for itself.
    if (running_ > 0 && runner_ == std::this_thread::get_id()) {
        return;
    }
    idle_.wait(lock, [this] { return running_ == 0; });
}

bool CallbackGate::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

// --- AdSdkSimulation

AdSdkSimulation::AdSdkSimulation(std::string name, AdSdkDefaults d, std::string initCall)
    : SimulatedSdk(std::move(name),
                   [&d, &initCall](SdkBehaviour& b) {
                       // The references to d and initCall hold because the base constructor calls
                       // this lambda before it returns, and initCall is moved into initCall_ only
                       // after that.
                       b.Number("init.latencySeconds", d.initLatency, 0.0, 600.0).Flag("init.silent", false);
                       if (d.initCanFail) {
                           b.FailureRate(initCall);
                       }
                       b.Number("timeoutSeconds", 10.0, 0.0, 600.0)
                           .Structure("networks", NetworksJson(d.networks), CheckNetworks)
                           .Text("adUnits.banner", Join(d.bannerAdUnits))
                           .Text("adUnits.interstitial", Join(d.interstitialAdUnits))
                           .Text("adUnits.rewarded", Join(d.rewardedAdUnits));
                       if (!d.appKeys.empty()) {
                           b.Text("appKeys", Join(d.appKeys));
                       }
                       // The names are built from KnobGroup, just as PlanLoad builds them when it
                       // reads the knobs.
                       for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
                           const std::string g(KnobGroup(kind));
                           b.Number(g + ".latencySeconds", d.loadLatency, 0.0, 600.0)
                               .Number(g + ".fillRate", 1.0, 0.0, 1.0);
                       }
                       // Banners have no expiry, time on screen or display failure knob; the plans
                       // must not ask for those with the banner group.
                       b.Number("banner.revenue", 0.001, 0.0, kMaxRevenue)
                           .Number("interstitial.expirySeconds", 3600.0, 0.0, kMaxSeconds)
                           .Number("interstitial.secondsOnScreen", 5.0, 0.0, 600.0)
                           .Number("interstitial.displayFailureRate", 0.0, 0.0, 1.0)
                           .Number("rewarded.expirySeconds", 3600.0, 0.0, kMaxSeconds)
                           .Number("rewarded.secondsOnScreen", 12.0, 0.0, 600.0)
                           .Number("rewarded.displayFailureRate", 0.0, 0.0, 1.0)
                           .Number("rewarded.rewardAfterSeconds", 10.0, 0.0, 600.0)
                           .Number("rewarded.lateRewardRate", 0.0, 0.0, 1.0)
                           .Number("rewarded.lateRewardSeconds", 1.0, 0.0, 600.0)
                           .Number("rewarded.missingRewardRate", 0.0, 0.0, 1.0);
                   }),
      initCall_(std::move(initCall)) {}

// Reads the members unchecked, relying on CheckNetworks for the shape of the rows. Their order
// matters, as LoadedAd::networkIndex counts in it.
std::vector<Network> AdSdkSimulation::Networks() const {
    std::vector<Network> out;
    for (const auto& row : behaviour().GetStructure("networks")) {
        out.push_back({row["name"].get<std::string>(), row["weight"].get<double>(),
                       row["loadRevenue"].get<double>(), row["paidRevenue"].get<double>()});
    }
    return out;
}

// Splits at commas, trims spaces at both ends and drops empty items: " a , ,b c" gives "a" and "b
// c". Only the space character is trimmed, not tabs.
std::vector<std::string> AdSdkSimulation::List(std::string_view path) const {
    std::vector<std::string> out;
    std::stringstream in(behaviour().GetText(path));
    std::string item;
    while (std::getline(in, item, ',')) {
        const auto first = item.find_first_not_of(' ');
        const auto last = item.find_last_not_of(' ');
        if (first != std::string::npos) {
            out.push_back(item.substr(first, last - first + 1));
        }
    }
    return out;
}

bool AdSdkSimulation::KnowsAdUnit(AdKind kind, const std::string& adUnitId) const {
    for (const auto& known : List("adUnits." + std::string(KnobGroup(kind)))) {
        if (known == adUnitId) {
            return true;
        }
    }
    return false;
}

bool AdSdkSimulation::KnowsAppKey(const std::string& appKey) const {
    for (const auto& known : List("appKeys")) {
        if (known == appKey) {
            return true;
        }
    }
    return false;
}

double AdSdkSimulation::TimeoutSeconds() const {
    return behaviour().GetNumber("timeoutSeconds");
}

InitPlan AdSdkSimulation::PlanInit(std::string_view call) {
    Outcome o = Decide(call);
    InitPlan plan;
    plan.error = o.error;
    // A scripted latency or "silent" wins over its knob. An error leaves the latency alone, so a
    // failed initialisation is answered after the same delay as a good one.
    plan.latency = o.latency.value_or(behaviour().GetNumber("init.latencySeconds"));
    plan.silent = o.answer.value("silent", behaviour().GetFlag("init.silent"));
    return plan;
}

LoadPlan AdSdkSimulation::PlanLoad(AdKind kind, std::string_view call, const std::string& adUnitId,
                                   bool initialized) {
    const std::string g(KnobGroup(kind));
    Outcome o = Decide(call);
    const Json& a = o.answer;
    LoadPlan plan;
    plan.latency = std::max(0.0, o.latency.value_or(behaviour().GetNumber(g + ".latencySeconds")));
    // Refusals answer at once: nothing was asked of a network.
    auto refuse = [&](AdError error, std::string message) {
        plan.error = error;
        plan.message = std::move(message);
        plan.latency = 0.0;
        return plan;
    };
    if (!initialized) {
        return refuse(AdError::NotInitialized, "SDK not initialized");
    }
    if (platform::ascii::IsLineBlank(adUnitId)) {
        return refuse(AdError::EmptyAdUnit, "ad unit id is empty");
    }
    if (!KnowsAdUnit(kind, adUnitId)) {
        return refuse(AdError::UnknownAdUnit, "unknown " + g + " ad unit id '" + adUnitId + "'");
    }
    if (!o.error.empty()) {
        plan.error = AdError::Failed;
        plan.message = o.error;
        return plan;
    }
    const double timeout = TimeoutSeconds();
    if (a.value("timeout", false) || plan.latency > timeout) {
        plan.error = AdError::Timeout;
        plan.message = "load timed out";
        plan.latency = timeout;
        return plan;
    }
    const bool fill = a.contains("fill") && a["fill"].is_boolean()
                          ? a["fill"].get<bool>()
                          : Chance(behaviour().GetNumber(g + ".fillRate"));
    if (!fill) {
        plan.error = AdError::NoFill;
        plan.message = "no fill";
        return plan;
    }

    const auto networks = Networks();
    double total = 0.0;
    for (const auto& n : networks) {
        total += n.weight;
    }
    std::size_t index = 0;
    if (networks.size() > 1) {
        const double r = Draw() * total;
        double sum = 0.0;
        for (index = 0; index + 1 < networks.size(); ++index) {
            sum += networks[index].weight;
            if (r < sum) {
                break;
            }
        }
    }
    LoadedAd& ad = plan.ad;
    ad.network = networks[index].name;
    ad.networkIndex = static_cast<int>(index);
    ad.loadRevenue = networks[index].loadRevenue;
    ad.paidRevenue = networks[index].paidRevenue;
    if (a.contains("network")) {
        ad.network = a["network"].is_string() ? std::optional(a["network"].get<std::string>()) : std::nullopt;
        ad.networkIndex = -1;
        for (std::size_t i = 0; i < networks.size(); ++i) {
            if (ad.network && networks[i].name == *ad.network) {
                ad.networkIndex = static_cast<int>(i);
                ad.loadRevenue = networks[i].loadRevenue;
                ad.paidRevenue = networks[i].paidRevenue;
            }
        }
    }
    if (kind == AdKind::Banner) {
        ad.loadRevenue = ad.paidRevenue = behaviour().GetNumber("banner.revenue");
    }
    if (a.contains("loadRevenue")) {
        ad.loadRevenue = ScriptedRevenue(a["loadRevenue"]);
    }
    if (a.contains("paidRevenue")) {
        ad.paidRevenue = ScriptedRevenue(a["paidRevenue"]);
    }
    ad.serial = ++filled_;
    if (kind != AdKind::Banner) {
        plan.expirySeconds = a.contains("expirySeconds") && a["expirySeconds"].is_number()
                                 ? std::max(0.0, a["expirySeconds"].get<double>())
                                 : behaviour().GetNumber(g + ".expirySeconds");
    }
    return plan;
}

ShowPlan AdSdkSimulation::PlanShow(AdKind kind, std::string_view call) {
    const std::string g(KnobGroup(kind));
    Outcome o = Decide(call);
    const Json& a = o.answer;
    ShowPlan plan;
    plan.latency = std::max(0.0, o.latency.value_or(0.0));
    // A scripted error skips the draw; a script without an error can still meet the display
    // failure rate.
    if (!o.error.empty()) {
        plan.error = AdError::DisplayFailed;
        plan.message = o.error;
    } else if (Chance(behaviour().GetNumber(g + ".displayFailureRate"))) {
        plan.error = AdError::DisplayFailed;
        plan.message = "display failed";
    }
    // A scripted number below 0 counts as 0, so -2 becomes 0; a member that is absent or not a
    // number falls back to the knob.
    auto number = [&](const char* member, const std::string& knob) {
        return a.contains(member) && a[member].is_number() ? std::max(0.0, a[member].get<double>())
                                                           : behaviour().GetNumber(knob);
    };
    plan.secondsOnScreen = number("secondsOnScreen", g + ".secondsOnScreen");
    if (kind == AdKind::Rewarded) {
        plan.rewardAfterSeconds = number("rewardAfterSeconds", "rewarded.rewardAfterSeconds");
        plan.lateSeconds = number("lateSeconds", "rewarded.lateRewardSeconds");
        std::optional<RewardTiming> scripted;
        if (a.contains("reward") && a["reward"].is_string()) {
            scripted = kRewardText.FromText(a["reward"].get<std::string>());
        }
        if (scripted) {
            plan.reward = *scripted;
        } else if (Chance(behaviour().GetNumber("rewarded.missingRewardRate"))) {
            plan.reward = RewardTiming::Missing;
        } else if (Chance(behaviour().GetNumber("rewarded.lateRewardRate"))) {
            plan.reward = RewardTiming::Late;
        }
    }
    return plan;
}

void AdSdkSimulation::Schedule(double delay, std::function<void()> answer) {
    // Remembers the generation at scheduling time. After NewGeneration() the older answers stay in
    // the queue, but do nothing when they come due.
    const std::uint64_t generation = generation_.load();
    Answer(delay, [this, generation, answer = std::move(answer)] {
        if (generation_.load() == generation) {
            answer();
        }
    });
}

void AdSdkSimulation::NewGeneration() {
    generation_.fetch_add(1);
    filled_.store(0);
}

// --- AdSlot

AdSlot::AdSlot(AdSdkSimulation& sdk, AdKind kind, SlotHooks hooks, bool visible, BannerEdge edge)
    : sdk_(sdk), kind_(kind), hooks_(std::move(hooks)), visible_(visible), edge_(edge) {}

// Takes no lock: the scheduled steps hold a shared_ptr to the slot, so none can be left by now,
// and the screen's callbacks hold weak_ptrs that no longer lock.
AdSlot::~AdSlot() {
    if (showing_ && showing_->screen) {
        OnScreenAds::Remove(showing_->screen->id());
    }
    if (strip_) {
        OnScreenAds::Remove(strip_->id());
    }
}

// Call it without mutex_: the bodies lock it themselves, and hooks run with it released so that
// they may call the slot again. Run() finishes the body before it returns, which is why the bodies
// can capture locals by reference. After Destroy() the body is silently dropped.
void AdSlot::Fire(const std::function<void()>& body) {
    gate_.Run(body);
}

void AdSlot::Load(LoadPlan plan) {
    std::unique_lock lock(mutex_);
    // A second Load during a running one is ignored and gets no answer of its own.
    if (gate_.closed() || loading_) {
        return;
    }
    // The slot must be owned by a shared_ptr; the scheduled steps share it and so keep the slot
    // alive until they have run.
    auto self = shared_from_this();
    // An unexpired ad is announced again after the plan's latency, and the rest of the plan, even
    // an error, is not used. An expiresAt_ of 0.0 means the ad does not expire.
    if (ready_ && (expiresAt_ == 0.0 || SdkClock::Now() < expiresAt_)) {
        lock.unlock();
        sdk_.Schedule(plan.latency, [self] {
            std::unique_lock l(self->mutex_);
            // The ad may have been shown or have expired during the latency; then nothing is
            // announced.
            if (!self->ready_) {
                return;
            }
            const LoadedAd ad = *self->ready_;
            l.unlock();
            self->Fire([&] {
                if (self->hooks_.loaded) {
                    self->hooks_.loaded(ad);
                }
            });
        });
        return;
    }
    ready_.reset();
    loading_ = true;
    lock.unlock();
    sdk_.Schedule(plan.latency, [self, plan = std::move(plan)] {
        std::unique_lock l(self->mutex_);
        if (!self->loading_) {
            return;  // destroyed meanwhile
        }
        self->loading_ = false;
        if (plan.error != AdError::None) {
            l.unlock();
            self->Fire([&] {
                if (self->hooks_.loadFailed) {
                    self->hooks_.loadFailed(plan.error, plan.message);
                }
            });
            return;
        }
        self->ready_ = plan.ad;
        self->paidForLoad_ = false;
        // The lifetime counts from the answer, not from the call to Load: an answer at 12.0 with
        // 3600 seconds gives 3612.0.
        self->expiresAt_ = plan.expirySeconds > 0.0 ? SdkClock::Now() + plan.expirySeconds : 0.0;
        const bool showStrip = self->kind_ == AdKind::Banner && self->visible_;
        l.unlock();
        if (plan.expirySeconds > 0.0) {
            self->sdk_.Schedule(plan.expirySeconds,
                                [self, serial = plan.ad.serial] { self->Expire(serial); });
        }
        self->Fire([&] {
            if (self->hooks_.loaded) {
                self->hooks_.loaded(plan.ad);
            }
        });
        // Comes after the loaded hook, so the app hears of the load before the strip's displayed
        // and paid hooks.
        if (showStrip) {
            self->ShowStrip();
        }
    });
}

bool AdSlot::IsReady() const {
    std::lock_guard lock(mutex_);
    // Compares the time as well, because Expire() is a queued answer and may run a little after
    // the ad's time is up.
    return ready_.has_value() && !gate_.closed() && (expiresAt_ == 0.0 || SdkClock::Now() < expiresAt_);
}

void AdSlot::Expire(std::uint64_t adSerial) {
    std::unique_lock lock(mutex_);
    // The timer belongs to one ad. If that ad was shown and another loaded since, the serials
    // differ and the new ad stays.
    if (!ready_ || ready_->serial != adSerial) {
        return;
    }
    const LoadedAd ad = *ready_;
    ready_.reset();
    lock.unlock();
    Fire([&] {
        if (hooks_.expired) {
            hooks_.expired(ad);
        }
    });
}

void AdSlot::Show(ShowPlan plan) {
    std::unique_lock lock(mutex_);
    auto self = shared_from_this();
    // Releases the lock and schedules the failure after the plan's latency; the caller must return
    // right after it.
    auto fail = [&](AdError error, std::string message, std::optional<LoadedAd> ad) {
        lock.unlock();
        sdk_.Schedule(plan.latency, [self, error, message = std::move(message), ad = std::move(ad)] {
            self->Fire([&] {
                if (self->hooks_.displayFailed) {
                    self->hooks_.displayFailed(error, message, ad);
                }
            });
        });
    };
    // Checked first and without touching ready_, so a show refused for this reason leaves the
    // loaded ad for a later try.
    if (showing_ || OnScreenAds::HasFullScreen()) {
        fail(AdError::AnotherAdOnScreen, "another ad is on screen", std::nullopt);
        return;
    }
    if (!ready_ || (expiresAt_ != 0.0 && SdkClock::Now() >= expiresAt_)) {
        ready_.reset();
        fail(AdError::NoAdReady, "no ad ready to show", std::nullopt);
        return;
    }
    const LoadedAd ad = *ready_;
    // The ad is used up from here on, even when the plan is a display failure; the next Show needs
    // another Load.
    ready_.reset();
    if (plan.error != AdError::None) {
        fail(plan.error, plan.message, ad);
        return;
    }
    const std::uint64_t serial = ++showSerial_;
    // Copied out before the plan is moved into showing_ on the next line.
    const double latency = plan.latency;
    // Set before the ad is on screen, so a second Show during the latency is refused as another ad
    // on screen.
    showing_ = Showing{ad, std::move(plan), serial, false, false, nullptr};
    lock.unlock();
    sdk_.Schedule(latency, [self, serial] { self->Display(serial); });
}

void AdSlot::Display(std::uint64_t serial) {
    auto self = shared_from_this();
    Fire([&] {
        std::unique_lock lock(mutex_);
        if (!showing_ || showing_->serial != serial) {
            return;
        }
        // The screen's callbacks hold the slot weakly; a shared_ptr in them would keep the slot
        // alive for as long as the callbacks are kept.
        std::weak_ptr<AdSlot> weak = self;
        showing_->displayed = true;
        showing_->displayedAt = SdkClock::Now();
        OnScreenAdSpec spec;
        spec.kind = ScreenKind(kind_);
        spec.sdk = sdk_.name();
        spec.network = showing_->ad.network;
        spec.secondsOnScreen = showing_->plan.secondsOnScreen;
        if (kind_ == AdKind::Rewarded) {
            spec.rewardAfterSeconds = showing_->plan.rewardAfterSeconds;
        }
        spec.close = [weak, serial] {
            if (auto slot = weak.lock()) {
                slot->RequestClose(serial);
            }
        };
        spec.click = [weak, serial] {
            if (auto slot = weak.lock()) {
                slot->Click(serial);
            }
        };
        showing_->screen = OnScreenAds::Show(std::move(spec));
        // Copied under the lock, because a close may empty showing_ as soon as the lock is
        // released.
        const LoadedAd ad = showing_->ad;
        const ShowPlan plan = showing_->plan;
        lock.unlock();
        if (hooks_.displayed) {
            hooks_.displayed(ad);
        }
        if (hooks_.paid) {
            hooks_.paid(ad);
        }
        // Only an on-time reward is scheduled here; CloseShowing() gives a late one. With the
        // default knobs the reward comes 10 seconds after the display and the automatic close
        // after 12. If both are set to the same time, in stepped mode the reward runs first, as it
        // was scheduled first.
        if (kind_ == AdKind::Rewarded && plan.reward == RewardTiming::OnTime) {
            sdk_.Schedule(plan.rewardAfterSeconds, [self, serial] { self->GiveReward(serial); });
        }
        if (OnScreenAds::autoClose()) {
            sdk_.Schedule(plan.secondsOnScreen, [self, serial] { self->CloseShowing(serial); });
        }
    });
}

void AdSlot::GiveReward(std::uint64_t serial) {
    Fire([&] {
        std::unique_lock lock(mutex_);
        if (!showing_ || showing_->serial != serial || showing_->rewarded) {
            return;  // closed before the reward was earned
        }
        showing_->rewarded = true;
        const LoadedAd ad = showing_->ad;
        lock.unlock();
        if (hooks_.rewarded) {
            hooks_.rewarded(ad);
        }
    });
}

void AdSlot::Click(std::uint64_t serial) {
    auto self = shared_from_this();
    // Goes through the worker even with no delay, so the clicked hook comes from the SDK's thread
    // like the other scheduled hooks.
    sdk_.Schedule(0.0, [self, serial] {
        self->Fire([&] {
            std::unique_lock lock(self->mutex_);
            if (!self->showing_ || self->showing_->serial != serial || !self->showing_->displayed) {
                return;  // closed before the click reached the SDK
            }
            const LoadedAd ad = self->showing_->ad;
            lock.unlock();
            if (self->hooks_.clicked) {
                self->hooks_.clicked(ad);
            }
        });
    });
}

void AdSlot::ClickStrip(std::uint64_t stripSerial) {
    auto self = shared_from_this();
    sdk_.Schedule(0.0, [self, stripSerial] {
        self->Fire([&] {
            std::unique_lock lock(self->mutex_);
            // Each ShowStrip() takes a new serial, so a click on a strip that has been replaced
            // since is dropped. The ad is read from ready_, where a banner stays while it is
            // shown.
            if (!self->strip_ || self->stripSerial_ != stripSerial || !self->ready_) {
                return;  // hidden or gone before the click reached the SDK
            }
            const LoadedAd ad = *self->ready_;
            lock.unlock();
            if (self->hooks_.clicked) {
                self->hooks_.clicked(ad);
            }
        });
    });
}

void AdSlot::Close() {
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        // A show still waiting out its latency cannot be closed; it will be displayed.
        if (!showing_ || !showing_->displayed) {
            return;
        }
        serial = showing_->serial;
    }
    RequestClose(serial);
}

void AdSlot::RequestClose(std::uint64_t serial) {
    {
        std::lock_guard lock(mutex_);
        if (!showing_ || showing_->serial != serial || !showing_->displayed) {
            return;
        }
    }
    // Called at once on the caller's thread, with the lock released; the closed hook follows later
    // from the worker.
    if (hooks_.closeRequested) {
        hooks_.closeRequested();
    }
    auto self = shared_from_this();
    sdk_.Schedule(0.0, [self, serial] { self->CloseShowing(serial); });
}

void AdSlot::CloseShowing(std::uint64_t serial) {
    auto self = shared_from_this();
    Fire([&] {
        std::unique_lock lock(mutex_);
        // Both the automatic close and a requested one end up here. The first empties showing_,
        // and the other then finds nothing or a different serial.
        if (!showing_ || showing_->serial != serial || !showing_->displayed) {
            return;
        }
        Showing s = std::move(*showing_);
        showing_.reset();
        lock.unlock();
        // Taken off the screen before the closed hook, so a Show() made from that hook is not
        // refused because of this ad.
        if (s.screen) {
            OnScreenAds::Remove(s.screen->id());
        }
        // A late reward is one earned on time and heard after the close: a video closed before its
        // reward time earns none, late or not.
        const bool earned = SdkClock::Now() >= s.displayedAt + s.plan.rewardAfterSeconds;
        if (kind_ == AdKind::Rewarded && s.plan.reward == RewardTiming::Late && !s.rewarded && earned) {
            // Carries its own copy of the ad, because showing_ is already empty. It cannot
            // overtake the closed hook below, since both run on the one worker thread.
            sdk_.Schedule(s.plan.lateSeconds, [self, ad = s.ad] {
                self->Fire([&] {
                    if (self->hooks_.rewarded) {
                        self->hooks_.rewarded(ad);
                    }
                });
            });
        }
        if (hooks_.closed) {
            hooks_.closed(s.ad);
        }
    });
}

void AdSlot::SetVisible(bool visible) {
    std::shared_ptr<const OnScreenAd> hidden;
    {
        std::lock_guard lock(mutex_);
        if (gate_.closed()) {
            return;
        }
        visible_ = visible;
        // Hiding takes the strip away but keeps ready_, so the same banner can return without a
        // load. Showing with no ad yet only records the wish, and Load puts the strip up when its
        // ad arrives.
        if (!visible) {
            hidden = std::exchange(strip_, nullptr);
        } else if (!ready_ || strip_) {
            return;
        }
    }
    if (hidden) {
        OnScreenAds::Remove(hidden->id());
        return;
    }
    if (visible) {
        auto self = shared_from_this();
        sdk_.Schedule(0.0, [self] { self->ShowStrip(); });
    }
}

void AdSlot::SetBackground(OnScreenColor color) {
    std::lock_guard lock(mutex_);
    // Kept for strips created later; one already on screen is recoloured directly.
    background_ = color;
    if (strip_) {
        strip_->SetBackground(color);
    }
}

void AdSlot::ShowStrip() {
    Fire([&] {
        std::unique_lock lock(mutex_);
        // Checked again because the banner may have been hidden since this step was scheduled.
        if (!visible_ || !ready_) {
            return;
        }
        // A reload of a visible banner arrives with the old strip still up, so that one goes
        // first.
        if (strip_) {
            OnScreenAds::Remove(strip_->id());
        }
        OnScreenAdSpec spec;
        spec.kind = OnScreenAdKind::Banner;
        spec.sdk = sdk_.name();
        spec.network = ready_->network;
        spec.edge = edge_;
        spec.background = background_;
        const std::uint64_t serial = ++stripSerial_;
        std::weak_ptr<AdSlot> weak = shared_from_this();
        spec.click = [weak, serial] {
            if (auto slot = weak.lock()) {
                slot->ClickStrip(serial);
            }
        };
        strip_ = OnScreenAds::Show(std::move(spec));
        // Pays once per load: hiding and showing the same ad again raises displayed a second time,
        // but not paid.
        const bool pay = !paidForLoad_;
        paidForLoad_ = true;
        const LoadedAd ad = *ready_;
        lock.unlock();
        if (hooks_.displayed) {
            hooks_.displayed(ad);
        }
        if (pay && hooks_.paid) {
            hooks_.paid(ad);
        }
    });
}

void AdSlot::Destroy() {
    // Closed first and without mutex_, since a running step may need that lock to finish. When a
    // hook calls Destroy() on its own slot, Close() returns without waiting for it.
    gate_.Close();
    std::shared_ptr<const OnScreenAd> screen, strip;
    {
        std::lock_guard lock(mutex_);
        // A load answer still in the queue sees this and returns without filling ready_ again.
        loading_ = false;
        ready_.reset();
        if (showing_) {
            screen = showing_->screen;
            showing_.reset();
        }
        strip = std::exchange(strip_, nullptr);
    }
    // Works on copies taken under the lock, so the screen is called with mutex_ released.
    for (const auto& ad : {screen, strip}) {
        if (ad) {
            OnScreenAds::Remove(ad->id());
        }
    }
}

}  // namespace platform::sdk::ads
