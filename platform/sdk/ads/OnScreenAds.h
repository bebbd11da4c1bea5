#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sdk {

enum class OnScreenAdKind { Banner, Interstitial, Rewarded };
enum class BannerEdge { Top, Bottom };

std::string_view ToString(OnScreenAdKind kind);

// A colour an SDK asks for, components from 0 to 1.
struct OnScreenColor {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    friend bool operator==(const OnScreenColor&, const OnScreenColor&) = default;
};

// What an SDK puts on screen, and how the screen answers it. `close` and `click` are the player's close
// button (full-screen ads) and a tap on the ad; each asks the SDK, which answers on its own thread.
struct OnScreenAdSpec {
    OnScreenAdKind kind = OnScreenAdKind::Interstitial;
    std::string sdk;
    std::optional<std::string> network;
    double secondsOnScreen = 0.0;
    BannerEdge edge = BannerEdge::Bottom;
    std::optional<double> rewardAfterSeconds;  // rewarded videos: into the display
    std::optional<OnScreenColor> background;   // banners: the strip's colour, when the SDK set one
    std::function<void()> close;
    std::function<void()> click;
};

// One ad that a simulated ad SDK has on screen: a full-screen interstitial or rewarded video, or a banner
// strip at the top or bottom edge. The SDK that shows it creates it and takes it away; the front end only
// reads it and passes the player's taps on (Close, Click). Thread-safe.
class OnScreenAd {
public:
    OnScreenAd(std::uint64_t id, double shownAt, OnScreenAdSpec spec);

    std::uint64_t id() const { return id_; }
    OnScreenAdKind kind() const { return spec_.kind; }
    bool fullScreen() const { return spec_.kind != OnScreenAdKind::Banner; }
    const std::string& sdk() const { return spec_.sdk; }
    const std::optional<std::string>& network() const { return spec_.network; }
    BannerEdge edge() const { return spec_.edge; }
    // Full-screen: SDK seconds until its time on screen is over, never below 0 (an ad that does not close
    // itself waits at 0 for Close). Banners: 0.
    double timeLeft() const;
    // Rewarded videos: SDK seconds until the reward is earned, never below 0. Others: none.
    std::optional<double> rewardLeft() const;
    // Banners: the strip's colour, when its SDK set one.
    std::optional<OnScreenColor> background() const;

    // Full-screen: asks its SDK to close the ad, as the player's close button does; the SDK takes it off
    // the screen and sends its close callback on its own thread. Later calls, and calls on banners, do
    // nothing.
    void Close() const;
    // The player's tap on the ad (a full-screen ad away from its close button, or a banner strip): its
    // SDK sends its clicked callback on its own thread, while the ad is still on screen.
    void Click() const;

    // The SDK's side: a colour set while the strip is on screen.
    void SetBackground(OnScreenColor color) const;

private:
    std::uint64_t id_;
    double shownAt_;
    OnScreenAdSpec spec_;
    mutable std::mutex mutex_;  // guards the background
    mutable std::optional<OnScreenColor> background_;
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
    static std::shared_ptr<const OnScreenAd> Show(OnScreenAdSpec spec);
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
