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

OnScreenAd::OnScreenAd(std::uint64_t id, OnScreenAdKind kind, std::string sdk,
                       std::optional<std::string> network, double shownAt, double secondsOnScreen,
                       BannerEdge edge, std::function<void()> close)
    : id_(id),
      kind_(kind),
      sdk_(std::move(sdk)),
      network_(std::move(network)),
      shownAt_(shownAt),
      secondsOnScreen_(secondsOnScreen),
      edge_(edge),
      close_(std::move(close)) {}

double OnScreenAd::timeLeft() const {
    if (!fullScreen()) {
        return 0.0;
    }
    return std::max(0.0, shownAt_ + secondsOnScreen_ - SdkClock::Now());
}

void OnScreenAd::Close() const {
    // The SDK's close answer checks that this very showing is still on, so a second call is harmless.
    if (fullScreen() && close_) {
        close_();
    }
}

std::shared_ptr<const OnScreenAd> OnScreenAds::FullScreen() {
    std::lock_guard lock(S().mutex);
    return S().fullScreen;
}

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

std::shared_ptr<const OnScreenAd> OnScreenAds::Show(OnScreenAdKind kind, std::string sdk,
                                                    std::optional<std::string> network,
                                                    double secondsOnScreen, BannerEdge edge,
                                                    std::function<void()> close) {
    std::shared_ptr<const OnScreenAd> previous;  // released outside the lock
    std::lock_guard lock(S().mutex);
    auto ad = std::make_shared<const OnScreenAd>(S().nextId++, kind, std::move(sdk), std::move(network),
                                                 SdkClock::Now(), secondsOnScreen, edge, std::move(close));
    if (kind == OnScreenAdKind::Banner) {
        S().banners.push_back(ad);
    } else {
        previous = std::exchange(S().fullScreen, ad);
    }
    return ad;
}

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
    std::shared_ptr<const OnScreenAd> fullScreen;
    std::vector<std::shared_ptr<const OnScreenAd>> banners;
    std::lock_guard lock(S().mutex);
    fullScreen = std::exchange(S().fullScreen, nullptr);
    banners.swap(S().banners);
    S().autoClose = true;
}

namespace {
[[maybe_unused]] const bool kResetRegistered =
    ResetRegistry::Add("OnScreenAds", [] { OnScreenAds::Reset(); });
}  // namespace

}  // namespace platform::sdk
