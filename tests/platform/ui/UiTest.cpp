#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/render/PointerRouting.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class UiTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Order 0 leaves room for a test to put one canvas above this one and another below it.
        canvas_ = &MakeCanvas("Canvas", 0);
    }

    Canvas& MakeCanvas(const char* name, int order) {
        GameObject& o = GameObject::Create(name);
        Canvas& c = o.AddComponent<Canvas>();
        c.SetSortingOrder(order);
        return c;
    }

    // An element of the given size whose centre sits at `anchoredPosition` from the parent's
    // centre.
    RectTransform& Element(const std::string& name, Transform& parent, Vector2 size, Vector2 anchoredPosition,
                           bool withImage = true) {
        GameObject& o = GameObject::Create(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        // Anchors and pivot are not set here, so the centre-to-centre placement relies on the
        // RectTransform defaults. A test that needs other anchors sets them itself.
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(anchoredPosition);
        if (withImage) {
            o.AddComponent<Image>();
        }
        return rt;
    }

    Transform& root() { return canvas_->transform(); }

    // Keeps the order of RaycastAll, so comparing the result checks both which elements are hit
    // and which lies on top. An empty list means the point hit nothing.
    std::vector<std::string> HitNames(Vector2 p) {
        std::vector<std::string> names;
        for (const auto& hit : UI::RaycastAll(p)) {
            names.push_back(hit.gameObject->name());
        }
        return names;
    }

    Canvas* canvas_ = nullptr;
};

TEST_F(UiTest, RectTransformPlacesElementsByAnchorsAndPivot) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Rect screen;
    };
    // The size is the span between the anchors plus sizeDelta. For the bottom stretch that is 540
    // - 20 = 520 wide, and centring it on x 270 puts the left edge at 10. For the top left corner
    // the pivot lands at (10, 950), and a height of 40 below it gives y 910.
    const std::vector<Case> cases = {
        // Centred, 100 x 50.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {220, 455, 100, 50}},
        // Top left corner, pivot top left, 10 px in.
        {{0, 1}, {0, 1}, {0, 1}, {80, 40}, {10, -10}, {10, 910, 80, 40}},
        // Bottom stretch: full width less 20, 100 high, pivot at its bottom.
        {{0, 0}, {1, 0}, {0.5f, 0}, {-20, 100}, {0, 0}, {10, 0, 520, 100}},
        // Full screen.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 540, 960}},
    };
    for (const Case& c : cases) {
        GameObject& o = GameObject::Create("E", &root());
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.anchoredPosition);
        const Rect r = rt.screenRect();
        EXPECT_EQ(r, c.screen) << r.x << " " << r.y << " " << r.width << " " << r.height;
        EXPECT_EQ(rt.anchoredPosition(), c.anchoredPosition);
    }
}

TEST_F(UiTest, ScreenPositionAndParentResizeKeepTheLayout) {
    RectTransform& panel = Element("Panel", root(), {200, 200}, {0, 0});
    GameObject& bar = GameObject::Create("Bar", &panel.transform());
    auto& fill = bar.AddComponent<RectTransform>();
    fill.SetAnchors({0, 0}, {1, 0});  // stretched along the panel's bottom
    fill.SetPivot({0.5f, 0.0f});
    fill.SetSizeDelta({0, 20});
    fill.SetAnchoredPosition({0, 5});
    // The panel covers x 170 to 370 and y 380 to 580, so the bar starts 5 above its bottom, at
    // 385, and takes its full width of 200.
    EXPECT_EQ(fill.screenRect(), (Rect{170, 385, 200, 20}));

    panel.SetSizeDelta({300, 100});
    // The resized panel covers x 120 to 420 and y 430 to 530. The bar follows without any call on
    // it, because its rectangle is derived from the parent's.
    EXPECT_EQ(fill.screenRect(), (Rect{120, 435, 300, 20}));

    // A screen element placed on a screen point (a world point's projection) puts its pivot there.
    RectTransform& hand = Element("Hand", root(), {40, 40}, {0, 0});
    hand.transform().SetPosition({100.0f, 700.0f, 0.0f});
    EXPECT_EQ(hand.screenRect(), (Rect{80, 680, 40, 40}));
}

TEST_F(UiTest, RaycastAllListsTopMostFirst) {
    Element("Back", root(), {300, 300}, {0, 0});
    Element("Front", root(), {100, 100}, {0, 0});
    RectTransform& label = Element("Label", root(), {100, 100}, {0, 0}, false);
    label.gameObject().AddComponent<Text>("x").SetRaycastTarget(false);
    Canvas& popup = MakeCanvas("Popup", 5);
    Element("Card", popup.transform(), {50, 50}, {0, 0});
    Canvas& under = MakeCanvas("Under", -1);
    Element("Floor", under.transform(), {540, 960}, {0, 0});

    const Vector2 centre{270, 480};
    // Canvas order decides before creation order: Card comes first with order 5, and Floor comes
    // last with -1 although it was created last. Label covers Front but is missing, since its text
    // is not a raycast target.
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Card", "Front", "Back", "Floor"}));
    // The point y 600 is above Front's top edge at 530 but still inside Back, which reaches 630.
    EXPECT_EQ(HitNames({270, 600}), (std::vector<std::string>{"Back", "Floor"}));

    popup.gameObject().SetActive(false);
    EXPECT_EQ(HitNames(centre).front(), "Front");
    GameObject::Find("Front")->GetComponent<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(HitNames(centre).front(), "Back");

    auto& group = GameObject::Find("Back")->AddComponent<CanvasGroup>();
    // The group takes Back's own image out of the hits too, not just its children, so the point
    // falls through to the canvas below.
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(HitNames(centre), (std::vector<std::string>{"Floor"}));
}

TEST_F(UiTest, TapGoesToTheButtonUnderTheTopMostHit) {
    RectTransform& buttonRt = Element("Settings", root(), {100, 100}, {0, 0});
    auto& button = buttonRt.gameObject().AddComponent<Button>();
    RectTransform& label = Element("Label", buttonRt.transform(), {60, 30}, {0, 0}, false);
    label.gameObject().AddComponent<Text>("Go");
    std::vector<std::string> calls;
    button.onPointerDown.AddListener([&] { calls.push_back("down"); });
    button.onPointerUp.AddListener([&] { calls.push_back("up"); });
    // This listener throws before the recording one runs, so a "click" in the list proves that one
    // failing listener does not stop the next.
    button.onClick.AddListener([&] { throw std::runtime_error("click fault"); });
    button.onClick.AddListener([&] { calls.push_back("click"); });

    struct Case {
        const char* what;
        Vector2 point;
        bool interactable;
        bool groupInteractable;
        bool consumed;
        std::vector<std::string> calls;
    };
    // The button covers x 220 to 320 and y 430 to 530, the label x 240 to 300 and y 465 to 495. So
    // (225, 435) hits the button alone, while (200, 480) misses it by 20. With either interactable
    // flag off, the tap is still consumed and down and up still fire, but click does not.
    const std::vector<Case> cases = {
        {"on the label", {270, 480}, true, true, true, {"down", "up", "click"}},
        {"on the edge", {225, 435}, true, true, true, {"down", "up", "click"}},
        {"beside it", {200, 480}, true, true, false, {}},
        {"not interactable", {270, 480}, false, true, true, {"down", "up"}},
        {"group not interactable", {270, 480}, true, false, true, {"down", "up"}},
    };
    auto& group = buttonRt.gameObject().AddComponent<CanvasGroup>();
    for (const Case& c : cases) {
        calls.clear();
        button.SetInteractable(c.interactable);
        group.SetInteractable(c.groupInteractable);
        EXPECT_EQ(UI::HandleTap(c.point), c.consumed) << c.what;
        EXPECT_EQ(calls, c.calls) << c.what;
    }
    EXPECT_TRUE(log().Contains(LogSeverity::Error, "click fault"));

    // A picture lying over the button shields it: the tap is not the button's.
    button.SetInteractable(true);
    group.SetInteractable(true);
    // Hand is a later sibling, not a child of the button, so it is the top-most hit and has no
    // button to pass the tap to. The search does not go on to the element behind it, and the tap
    // is left unconsumed.
    Element("Hand", root(), {40, 40}, {0, 0});
    calls.clear();
    EXPECT_FALSE(UI::HandleTap({270, 480}));
    EXPECT_TRUE(calls.empty());
}

// A tap in the frame after a drawn one hits what that frame showed; past it, or with nothing drawn,
// the UI as it is now. What was drawn and has gone since (hidden, destroyed) takes no tap.
TEST_F(UiTest, TapsHitTheListOfTheFrameDrawnJustBefore) {
    RectTransform& play = Element("Play", root(), {100, 100}, {0, 0});
    int clicks = 0;
    play.gameObject().AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    StepFrames(1);
    (void)UI::DrawListForDrawnFrame();
    // Laid over the button after the frame was drawn: the player has not seen it yet.
    RectTransform& hand = Element("Hand", root(), {40, 40}, {0, 0});
    StepFrames(1);
    EXPECT_TRUE(UI::HandleTap({270, 480}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(HitNames({270, 480}), (std::vector<std::string>{"Play"}));
    StepFrames(1);
    EXPECT_FALSE(UI::HandleTap({270, 480})) << "no frame drawn since: the hand shields the button";
    EXPECT_EQ(clicks, 1);

    GameObject::Destroy(hand.gameObject());
    StepFrames(1);
    (void)UI::DrawListForDrawnFrame();
    play.gameObject().SetActive(false);
    EXPECT_FALSE(UI::HandleTap({270, 480})) << "hidden since it was drawn";
    play.gameObject().SetActive(true);
    (void)UI::DrawListForDrawnFrame();
    GameObject::Destroy(play.gameObject());
    StepFrames(1);
    EXPECT_FALSE(UI::HandleTap({270, 480})) << "destroyed since it was drawn";
    EXPECT_TRUE(HitNames({270, 480}).empty());
    EXPECT_EQ(clicks, 1);

    // A list whose canvas is gone (a scene replaced since) is of no use: the UI of now takes the tap.
    (void)UI::DrawListForDrawnFrame();
    GameObject::Destroy(canvas_->gameObject());
    StepFrames(1);
    Canvas& next = MakeCanvas("Next", 0);
    Element("Play", next.transform(), {100, 100}, {0, 0})
        .gameObject()
        .AddComponent<Button>()
        .onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(UI::HandleTap({270, 480}));
    EXPECT_EQ(clicks, 2);
}

// With no frame drawn (headless), the taps of one frame share the list they hit-test against; what a
// tap changes in the UI is seen by the very next tap of that frame, as if each tap built the list.
TEST_F(UiTest, ATapSeesWhatTheTapBeforeItChangedInTheSameFrame) {
    struct Case {
        const char* what;
        // Run by the first tap on "Play"; `cover` is an inactive picture over it, drawn before it.
        std::function<void(RectTransform& play, RectTransform& cover, Canvas& canvas)> change;
        bool secondTapTaken;
    };
    const std::vector<Case> cases = {
        {"nothing changes", [](RectTransform&, RectTransform&, Canvas&) {}, true},
        {"hides the button",
         [](RectTransform& play, RectTransform&, Canvas&) { play.gameObject().SetActive(false); }, false},
        {"moves the button away",
         [](RectTransform& play, RectTransform&, Canvas&) {
             play.SetAnchoredPosition({0, 300});
         },
         false},
        {"shrinks the button",
         [](RectTransform& play, RectTransform&, Canvas&) {
             play.SetSizeDelta({10, 10});
         },
         false},
        {"shows the cover, drawn under the button",
         [](RectTransform&, RectTransform& cover, Canvas&) { cover.gameObject().SetActive(true); }, true},
        {"shows the cover and brings it to the top",
         [](RectTransform&, RectTransform& cover, Canvas&) {
             cover.gameObject().SetActive(true);
             cover.transform().SetAsLastSibling();
         },
         false},
        {"lays a new picture over the button",
         [this](RectTransform&, RectTransform&, Canvas& canvas) {
             Element("Hand", canvas.transform(), {80, 80}, {0, 0});
         },
         false},
        {"stops raycasts on the canvas",
         [](RectTransform&, RectTransform&, Canvas& canvas) {
             canvas.gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
         },
         false},
        {"moves the canvas below an opaque one",
         [this](RectTransform&, RectTransform&, Canvas&) {
             Element("Sheet", canvas_->transform(), {540, 960}, {0, 0});
             canvas_->SetSortingOrder(20);
         },
         false},
        {"turns the canvas off",
         [](RectTransform&, RectTransform&, Canvas& canvas) { canvas.SetEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas& canvas = MakeCanvas("Screen", 10);
        RectTransform& cover = Element("Cover", canvas.transform(), {200, 200}, {0, 0});
        cover.gameObject().SetActive(false);
        RectTransform& play = Element("Play", canvas.transform(), {100, 100}, {0, 0});
        int clicks = 0;
        bool changed = false;
        play.gameObject().AddComponent<Button>().onClick.AddListener([&] {
            ++clicks;
            if (!changed) {
                changed = true;
                c.change(play, cover, canvas);
            }
        });
        StepFrames(1);
        // Inside the button, away from its centre.
        EXPECT_TRUE(UI::HandleTap({300, 500}));
        EXPECT_EQ(UI::HandleTap({300, 500}), c.secondTapTaken);
        EXPECT_EQ(clicks, c.secondTapTaken ? 2 : 1);
        GameObject::Destroy(canvas.gameObject());
        if (GameObject* sheet = GameObject::Find("Sheet")) {
            GameObject::Destroy(*sheet);
        }
        canvas_->SetSortingOrder(0);
        StepFrames(1);
    }
}

// A tap that loads another scene (the old one's objects destroyed at once, the new one built): the
// next tap of that frame hits the new scene's UI.
TEST_F(UiTest, ATapAfterASceneLoadInTheSameFrameHitsTheNewScene) {
    std::vector<std::string> taken;
    const auto screen = [&](std::string name) {
        return [this, &taken, name] {
            Canvas& canvas = MakeCanvas("Canvas", 0);
            Element("Play", canvas.transform(), {100, 100}, {0, 0})
                .gameObject()
                .AddComponent<Button>()
                .onClick.AddListener([&taken, name] {
                    taken.push_back(name);
                    if (name == "first") {
                        SceneManager::LoadScene(1);
                    }
                });
        };
    };
    SceneManager::SetBuildList({{"First", screen("first")}, {"Second", screen("second")}});
    SceneManager::LoadScene(0);
    StepFrames(1);
    EXPECT_TRUE(UI::HandleTap({270, 480}));
    EXPECT_TRUE(UI::HandleTap({270, 480}));
    EXPECT_EQ(taken, (std::vector<std::string>{"first", "second"}));
}

TEST_F(UiTest, CanvasConnectsTheUiToTheInputLayer) {
    // The input layer offers every tap here before the world sees it.
    ASSERT_TRUE(PointerRouting::hasUiTapHandler());
    RectTransform& rt = Element("Play", root(), {100, 100}, {0, 0});
    int clicks = 0;
    rt.gameObject().AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(PointerRouting::OfferTapToUi({270, 480}));
    EXPECT_FALSE(PointerRouting::OfferTapToUi({10, 10}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ScrollViewClipsAndScrollsWithinBounds) {
    RectTransform& view = Element("View", root(), {300, 400}, {0, 0});  // y 280..680
    auto& scroll = view.gameObject().AddComponent<ScrollRect>();
    GameObject& contentObject = GameObject::Create("Content", &view.transform());
    auto& content = contentObject.AddComponent<RectTransform>();
    content.SetAnchors({0, 1}, {1, 1});
    content.SetPivot({0.5f, 1.0f});
    // Ten cells in three columns need four rows: 4 x 200 plus 3 gaps of 20 makes 860.
    content.SetSizeDelta({0, 860});
    content.SetAnchoredPosition({0, 0});
    scroll.SetContent(&content);
    auto& grid = contentObject.AddComponent<GridLayoutGroup>();
    grid.SetCellSize({100, 200});
    grid.SetSpacing({0, 20});
    grid.SetConstraintCount(3);
    for (int i = 0; i < 10; ++i) {
        GameObject& cell = GameObject::Create("Cell" + std::to_string(i), &contentObject.transform());
        cell.AddComponent<RectTransform>();
        cell.AddComponent<Image>();
    }
    UI::UpdateLayout();
    // Finds the cell by name and reads its rectangle anew on each call, so it also serves after a
    // scroll or a new layout.
    const auto cellRect = [&](int i) {
        return GameObject::Find("Cell" + std::to_string(i))->GetComponent<RectTransform>()->screenRect();
    };
    // The content's top is at 680, so cell 0 starts at 680 - 200 = 480. Cell 4 is in row 1, column
    // 1: one row step of 220 down gives 260, and one column across gives x 220. Cell 9 is in row
    // 3, three steps down, at 480 - 660 = -180.
    EXPECT_EQ(cellRect(0), (Rect{120, 480, 100, 200}));
    EXPECT_EQ(cellRect(4), (Rect{220, 260, 100, 200}));
    EXPECT_EQ(cellRect(9), (Rect{120, -180, 100, 200}));

    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1.0f);
    // Cell 4 reaches below the viewport: its hidden part is not hit.
    EXPECT_EQ(HitNames({270, 300}).front(), "Cell4");
    // Cell 4 reaches down to y 260, but the view ends at 280, so this point inside the cell hits
    // nothing.
    EXPECT_EQ(HitNames({270, 270}), std::vector<std::string>{});

    scroll.SetVerticalNormalizedPosition(0.0f);  // content bottom on the view's bottom
    EXPECT_NEAR(content.screenRect().yMin(), 280.0f, 1e-3f);
    EXPECT_TRUE(UI::Scroll({270, 400}, -1000.0f));  // back to the top, not beyond
    EXPECT_NEAR(content.screenRect().yMax(), 680.0f, 1e-3f);
    // The content is 860 high in a view of 400, which leaves 460 to scroll. Moving 230 from the
    // top is half of that, hence 0.5.
    scroll.ScrollBy(230.0f);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.5f, 1e-4f);

    // A cell switched off leaves its place to the next one.
    GameObject::Find("Cell0")->SetActive(false);
    // The grid skips the inactive cell only when it is laid out again, so the check on cell 1
    // needs this call.
    UI::UpdateLayout();
    EXPECT_EQ(cellRect(1).x, 120.0f);
}

TEST_F(UiTest, DrawListCarriesGroupAlphaAndSkipsInactiveBranches) {
    RectTransform& popup = Element("Popup", root(), {200, 200}, {0, 0});
    popup.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    RectTransform& body = Element("Body", popup.transform(), {100, 100}, {0, 0});
    body.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    RectTransform& hidden = Element("Hidden", root(), {10, 10}, {0, 0});
    Element("UnderHidden", hidden.transform(), {10, 10}, {0, 0});
    hidden.gameObject().SetActive(false);

    std::vector<std::string> names;
    // Starts outside the valid alpha range, so the check below fails if Body is never listed.
    float bodyAlpha = -1.0f;
    for (const auto& e : UI::DrawList()) {
        names.push_back(e.gameObject->name());
        if (e.gameObject->name() == "Body") {
            bodyAlpha = e.alpha;
        }
    }
    // Parents come before their children, and the canvas object has an entry of its own.
    // UnderHidden is active itself but is left out because its parent is not.
    EXPECT_EQ(names, (std::vector<std::string>{"Canvas", "Popup", "Body"}));
    // Nested group alphas multiply: 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(bodyAlpha, 0.25f);
}

}  // namespace
}  // namespace platform
