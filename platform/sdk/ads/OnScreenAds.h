#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sdk {

enum class OnScreenAdKind { Banner, Interstitial, Rewarded };
enum class BannerEdge { Top, Bottom };

std::string_view ToString(OnScreenAdKind kind);

// One ad that a simulated ad SDK has on screen: a full-screen interstitial or rewarded video, or a banner
// strip at the top or bottom edge. The SDK that shows it creates it and takes it away; the front end only
// reads it and, for a full-screen ad, asks for the close. Thread-safe.
class OnScreenAd {
public:
    OnScreenAd(std::uint64_t id, OnScreenAdKind kind, std::string sdk, std::optional<std::string> network,
               double shownAt, double secondsOnScreen, BannerEdge edge, std::function<void()> close);

    std::uint64_t id() const { return id_; }
    OnScreenAdKind kind() const { return kind_; }
    bool fullScreen() const { return kind_ != OnScreenAdKind::Banner; }
    const std::string& sdk() const { return sdk_; }
    const std::optional<std::string>& network() const { return network_; }
    BannerEdge edge() const { return edge_; }
    // Full-screen: SDK seconds until its time on screen is over, never below 0 (an ad that does not close
    // itself waits at 0 for Close). Banners: 0.
    double timeLeft() const;

    // Full-screen: asks its SDK to close the ad, as the player's close button does; the SDK takes it off
    // the screen and sends its close callback on its own thread. Later calls, and calls on banners, do
    // nothing.
    void Close() const;

private:
    std::uint64_t id_;
    OnScreenAdKind kind_;
    std::string sdk_;
    std::optional<std::string> network_;
    double shownAt_;
    double secondsOnScreen_;
    BannerEdge edge_;
    std::function<void()> close_;
};

// What the simulated ad SDKs have on screen, for the front end to draw: at most one full-screen ad, and
// the banner strips in the order they appeared.
//
// Auto-close (on by default: headless runs and tests) makes a full-screen ad close by itself once its
// time on screen is over; a front end that draws the ads switches it off and lets the player close them.
// The setting is read when an ad appears.
class OnScreenAds {
public:
    static std::shared_ptr<const OnScreenAd> FullScreen();
    static std::vector<std::shared_ptr<const OnScreenAd>> Banners();

    static void SetAutoClose(bool autoClose);
    static bool autoClose();

    // The SDKs' side. Show puts the ad on screen (a full-screen ad replaces none: the SDKs refuse a second
    // one before they get here); Remove takes it away and is harmless for an ad already gone.
    static std::shared_ptr<const OnScreenAd> Show(OnScreenAdKind kind, std::string sdk,
                                                  std::optional<std::string> network, double secondsOnScreen,
                                                  BannerEdge edge, std::function<void()> close);
    static void Remove(std::uint64_t id);
    static bool HasFullScreen();

    // Takes every ad off the screen and turns auto-close back on; for tests.
    static void Reset();

    OnScreenAds() = delete;
};

}  // namespace platform::sdk
