#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SortingOrders.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

// The persistent overlays over the game's screens: a tap goes to the top-most overlay that shows,
// whatever order the canvases were made in, and the SDKs' own screens stay above them all.
class OverlayOrderTest : public test::EngineFixture {
protected:
    // A root canvas whose whole-screen backdrop is a button that notes the taps it takes.
    GameObject& Screen(const std::string& name, int order) {
        GameObject& root = GameObject::Create(name);
        root.AddComponent<Canvas>().SetSortingOrder(order);
        GameObject& backdrop = GameObject::Create(name + ".Backdrop", &root.transform());
        auto& rect = backdrop.AddComponent<RectTransform>();
        rect.SetAnchors(Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
        rect.SetSizeDelta(Vector2{});
        backdrop.AddComponent<Image>();
        backdrop.AddComponent<Button>().onClick.AddListener([this, name] { taps_.push_back(name); });
        return root;
    }

    std::vector<std::string> taps_;
};

TEST_F(OverlayOrderTest, ATapMeetsTheTopMostShownOverlayAndTheGamesScreensOnlyBelowThem) {
    // The overlays first, as the services make them before any scene: creation order must not matter.
    GameObject& popup = Screen("NoInternet", SortingOrder::kNoInternetPopup);
    GameObject& fairPlay = Screen("FairPlay", SortingOrder::kFairPlayScreen);
    Screen("Hud", 10);
    Screen("Diagnostics", SortingOrder::kGameScreensMax);

    struct Case {
        const char* what;
        bool popupShown;
        bool fairPlayShown;
        const char* takenBy;
    };
    const Case cases[] = {
        {"the popup over the fair-play screen", true, true, "NoInternet"},
        {"the popup alone", true, false, "NoInternet"},
        {"the fair-play screen alone", false, true, "FairPlay"},
        {"no overlay", false, false, "Diagnostics"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        popup.SetActive(c.popupShown);
        fairPlay.SetActive(c.fairPlayShown);
        taps_.clear();
        for (const Vector2 at : {Vector2{270.0f, 480.0f}, Vector2{5.0f, 955.0f}}) {
            EXPECT_TRUE(UI::HandleTap(at));
        }
        EXPECT_EQ(taps_, (std::vector<std::string>(2, c.takenBy)));
        // Drawn last, so it lies over everything it hides from the taps.
        const auto drawn = UI::DrawList();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back().gameObject->name(), std::string(c.takenBy) + ".Backdrop");
    }
}

TEST_F(OverlayOrderTest, AnSdkCardOverThePopupTakesTheTapBeforeAnyCanvas) {
    Screen("NoInternet", SortingOrder::kNoInternetPopup);
    std::vector<std::string> card;
    sdk::OnScreenAdSpec spec;
    spec.kind = sdk::OnScreenAdKind::Interstitial;
    spec.sdk = "max";
    spec.secondsOnScreen = 30.0;
    spec.click = [&card] { card.push_back("click"); };
    spec.close = [&card] { card.push_back("close"); };
    sdk::OnScreenAds::Show(std::move(spec));

    Input::QueueTap(Vector2{270.0f, 480.0f}, PointerSource::Mouse);
    StepFrames(1);
    EXPECT_EQ(card, std::vector<std::string>{"click"});
    EXPECT_TRUE(taps_.empty());
}

}  // namespace
}  // namespace platform
