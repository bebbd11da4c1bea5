/*
 * Holds the process-wide record of simulated ads on screen: one full-screen place and a list of
 * banners, guarded by a single mutex. Show stamps an ad with an id and the SDK time and returns a
 * shared pointer to it; Remove takes it off by that id. Time left is worked out on demand from the
 * stamp, and nothing here removes an ad when it reaches zero. Close and Click only forward to the
 * callbacks in the ad's spec.
 */
#include "platform/sdk/ads/OnScreenAds.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/core/EnumText.h"
#include "platform/core/ResetRegistry.h"
#include "platform/sdk/SdkHarness.h"

namespace platform::sdk {
namespace {

constexpr auto kKindText = MakeEnumText<OnScreenAdKind>({{OnScreenAdKind::Banner, "banner"},
                                                         {OnScreenAdKind::Interstitial, "interstitial"},
                                                         {OnScreenAdKind::Rewarded, "rewarded"}});

struct State {
    std::mutex mutex;
    std::shared_ptr<const OnScreenAd> fullScreen;
    std::vector<std::shared_ptr<const OnScreenAd>> banners;
    bool autoClose = true;
    // Reset leaves this counter alone, so an id kept from before a reset cannot match a later ad.
    std::uint64_t nextId = 1;
};

State& S() {
    static auto* state = new State();  // never destroyed: SDK threads may outlive statics
    return *state;
}

}  // namespace

std::string_view ToString(OnScreenAdKind kind) {
    return kKindText.ToText(kind, "unknown");
}

// background_ copies from spec_ because the parameter has already been moved from; this needs
// spec_ declared before background_ in the class.
OnScreenAd::OnScreenAd(std::uint64_t id, double shownAt, OnScreenAdSpec spec)
    : id_(id), shownAt_(shownAt), spec_(std::move(spec)), background_(spec_.background) {}

double OnScreenAd::timeLeft() const {
    if (!fullScreen()) {
        return 0.0;
    }
    // Shown at 10 for 30 seconds, the ad has 15 left at 25 and stays at 0 from 40 on.
    return std::max(0.0, shownAt_ + spec_.secondsOnScreen - SdkClock::Now());
}

std::optional<double> OnScreenAd::rewardLeft() const {
    // An empty result means there is no reward time to count down to, whereas 0 means that the
    // time has come.
    if (spec_.kind != OnScreenAdKind::Rewarded || !spec_.rewardAfterSeconds) {
        return std::nullopt;
    }
    return std::max(0.0, shownAt_ + *spec_.rewardAfterSeconds - SdkClock::Now());
}

std::optional<OnScreenColor> OnScreenAd::background() const {
    std::lock_guard lock(mutex_);
    return background_;
}

void OnScreenAd::SetBackground(OnScreenColor color) const {
    std::lock_guard lock(mutex_);
    background_ = color;
}

void OnScreenAd::Close() const {
    // The SDK's close answer checks that this very showing is still on, so a second call is harmless.
    if (fullScreen() && spec_.close) {
        spec_.close();
    }
}

void OnScreenAd::Click() const {
    // As for the close, the SDK checks that the ad is still on screen when the click comes to it.
    if (spec_.click) {
        spec_.click();
    }
}

std::shared_ptr<const OnScreenAd> OnScreenAds::FullScreen() {
    std::lock_guard lock(S().mutex);
    return S().fullScreen;
}

// Returns a copy, so callers can walk the list without the lock while their pointers keep the ads
// alive.
std::vector<std::shared_ptr<const OnScreenAd>> OnScreenAds::Banners() {
    std::lock_guard lock(S().mutex);
    return S().banners;
}

void OnScreenAds::SetAutoClose(bool autoClose) {
    std::lock_guard lock(S().mutex);
    S().autoClose = autoClose;
}

bool OnScreenAds::autoClose() {
    std::lock_guard lock(S().mutex);
    return S().autoClose;
}

std::shared_ptr<const OnScreenAd> OnScreenAds::Show(OnScreenAdSpec spec) {
    std::shared_ptr<const OnScreenAd> previous;  // released outside the lock
    std::lock_guard lock(S().mutex);
    // Read now, because the next line moves spec away.
    const OnScreenAdKind kind = spec.kind;
    auto ad = std::make_shared<const OnScreenAd>(S().nextId++, SdkClock::Now(), std::move(spec));
    if (kind == OnScreenAdKind::Banner) {
        S().banners.push_back(ad);
    } else {
        // A new full-screen ad replaces the current one without calling its close callback.
        previous = std::exchange(S().fullScreen, ad);
    }
    return ad;
}

std::shared_ptr<const OnScreenAd> OnScreenAds::Show(OnScreenAdKind kind, std::string sdk,
                                                    std::optional<std::string> network,
                                                    double secondsOnScreen, BannerEdge edge,
                                                    std::function<void()> close) {
    OnScreenAdSpec spec;
    spec.kind = kind;
    spec.sdk = std::move(sdk);
    spec.network = std::move(network);
    spec.secondsOnScreen = secondsOnScreen;
    spec.edge = edge;
    spec.close = std::move(close);
    return Show(std::move(spec));
}

// An id that matches nothing changes nothing, so removing twice does no harm.
void OnScreenAds::Remove(std::uint64_t id) {
    std::shared_ptr<const OnScreenAd> gone;
    std::lock_guard lock(S().mutex);
    if (S().fullScreen && S().fullScreen->id() == id) {
        gone = std::exchange(S().fullScreen, nullptr);
        return;
    }
    auto& b = S().banners;
    b.erase(std::remove_if(b.begin(), b.end(), [id](const auto& ad) { return ad->id() == id; }), b.end());
}

bool OnScreenAds::HasFullScreen() {
    std::lock_guard lock(S().mutex);
    return S().fullScreen != nullptr;
}

void OnScreenAds::Reset() {
    // Declared before the lock, so the old ads are let go only after the mutex is released.
    std::shared_ptr<const OnScreenAd> fullScreen;
    std::vector<std::shared_ptr<const OnScreenAd>> banners;
    std::lock_guard lock(S().mutex);
    fullScreen = std::exchange(S().fullScreen, nullptr);
    banners.swap(S().banners);
    S().autoClose = true;
}

namespace {
// The variable exists for its initialiser, which registers the reset during static initialisation.
[[maybe_unused]] const bool kResetRegistered =
    ResetRegistry::Add("OnScreenAds", [] { OnScreenAds::Reset(); });
}  // namespace

}  // namespace platform::sdk
