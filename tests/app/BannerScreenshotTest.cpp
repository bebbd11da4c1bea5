#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mediation/Status.h"
#include "platform/frontend/SdkCards.h"
#include "platform/frontend/Window.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "tests/app/ServicesRun.h"

namespace {

using servicesrun::ServicesRunBase;
using servicesrun::StepTo;

// The colour of one pixel of the last frame, drawn offscreen as the program's screenshot draws it.
struct Pixel {
    int r, g, b;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};
std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

// A point of the strip (10 px from the left, 15 px above the bottom) and one just above it.
std::vector<Pixel> StripAndAbove() {
    platform::WindowOptions options;
    options.offscreen = true;
    std::string error;
    auto window = platform::Window::Open(options, &error);
    EXPECT_NE(window, nullptr) << error;
    if (window == nullptr) {
        return {};
    }
    platform::DrawFrame(*window, window->logicalWidth(), window->logicalHeight());
    const auto frame = window->ReadCanvas();
    std::vector<Pixel> out;
    for (const int fromBottom : {15, 70}) {
        const size_t at = (static_cast<size_t>(frame.height - 1 - fromBottom) * frame.width + 10) * 4;
        out.push_back({frame.pixels[at], frame.pixels[at + 1], frame.pixels[at + 2]});
    }
    return out;
}

class BannerScreenshot : public ServicesRunBase, public ::testing::WithParamInterface<const char*> {};

// The banner the remote values name comes on screen once the mediation has loaded it, and a bought
// pack takes it off again, for either SDK.
TEST_P(BannerScreenshot, TheStripIsDrawnAfterItsLoadAndGoneAfterAPurchase) {
    const std::string sdk = GetParam();
    options_.settings = servicesrun::ServerValuesSettings({{"VORA_banner_sdk", sdk}});
    app::Session session(options_);
    StepTo(session, 1.0);
    const auto before = StripAndAbove();
    StepTo(session, 10.0);
    ASSERT_EQ(platform::sdk::OnScreenAds::Banners().size(), 1u);
    EXPECT_EQ(platform::sdk::OnScreenAds::Banners()[0]->sdk(), sdk);
    const auto shown = StripAndAbove();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[0] == before[0]) << "no strip at the bottom: " << shown[0];
    EXPECT_EQ(shown[1], before[1]) << "the strip reached above its 50 px";

    session.assets().meta.OnCouponAdded.Raise(25);
    StepTo(session, 11.0);
    EXPECT_TRUE(platform::sdk::OnScreenAds::Banners().empty());
    EXPECT_EQ(vora::Status::bannerSDK, vora::VORA_SDKs::NONE);
    const auto gone = StripAndAbove();
    ASSERT_EQ(gone.size(), 2u);
    EXPECT_EQ(gone[0], before[0]) << "the strip or its frame is still drawn";
    session.Quit();
}

INSTANTIATE_TEST_SUITE_P(BothSdks, BannerScreenshot, ::testing::Values("max", "levelplay"));

}  // namespace
