#include "content/meta/LevelEndBuilder.h"

#include <string>
#include <vector>

#include "content/GameTheme.h"
#include "content/game/GameAssets.h"
#include "content/meta/MetaAssets.h"
#include "content/meta/ScreenPlacement.h"
#include "content/meta/SkeletonRigs.h"
#include "game/meta/MachineNames.h"
#include "game/ui/LetterPlacer.h"
#include "game/ui/PopupAnimationHandler.h"
#include "game/ui/TagItemOnAwake.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkeletalAnimation.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Vector2;

// Above the HUD (0) and the settings panel (20).
constexpr int kEndScreensSortingOrder = 30;
const Color kDim = GameTheme().dim;
const Color kTitleColor{1.0f, 0.85f, 0.2f, 1.0f};
const Color kButtonColor = GameTheme().primary;
const Color kCouponColor = GameTheme().accent;
const Color kDisabledColor = GameTheme().secondary;
const Color kStepColor{1.0f, 1.0f, 1.0f, 0.9f};
const Vector2 kClaimSize{240.0f, 72.0f};

// Anchors in opposite corners and a zero size delta make the rect exactly as large as its parent,
// so it fills the screen only under a canvas or another full-screen object.
void FullScreen(GameObject& object) {
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetAnchors(Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
    rect.SetSizeDelta(Vector2{});
}

// The centre is a point on the 540 x 960 screen counted from the bottom left, which suits the
// full-screen parents passed here. Raycasts are off so that the label does not take a tap.
platform::Text& AddLabel(GameObject& parent, const char* name, const std::string& text, Vector2 centre,
                         Vector2 size, float fontSize, Color color) {
    GameObject& label = GameObject::Create(name, &parent.transform());
    PlaceAt(label, centre, size);
    auto& t = label.AddComponent<platform::Text>(text);
    t.SetFontSize(fontSize);
    t.SetColor(color);
    t.SetRaycastTarget(false);
    return t;
}

// A null icon means no icon, and the label is then centred. Icon and label are offset from the
// button's centre, while the button itself is placed by screen position. It gets no action here;
// the caller adds one where needed.
GameObject& AddButton(GameObject& parent, const char* name, const std::string& text, const char* icon,
                      Vector2 centre, Vector2 size, Color color) {
    GameObject& button = GameObject::Create(name, &parent.transform());
    PlaceAt(button, centre, size);
    button.AddComponent<platform::Image>().SetColor(color);
    button.AddComponent<platform::Button>();
    float textX = 0.0f;
    if (icon != nullptr) {
        GameObject& iconObject = GameObject::Create("Icon", &button.transform());
        auto& rect = iconObject.AddComponent<platform::RectTransform>();
        rect.SetSizeDelta(Vector2{44.0f, 44.0f});
        // For a button 240 wide this is -120 + 34 = -86, so the 44 wide icon runs from -108 to
        // -64, 12 in from the left edge.
        rect.SetAnchoredPosition(Vector2{-size.x / 2.0f + 34.0f, 0.0f});
        auto& image = iconObject.AddComponent<platform::Image>(platform::Sprite::Named(icon));
        image.SetRaycastTarget(false);
        // Moves the text right of centre to make room for the icon: a 200 wide label box then runs
        // from -80 to 120 instead of -100 to 100.
        textX = 20.0f;
    }
    GameObject& label = GameObject::Create("Label", &button.transform());
    auto& rect = label.AddComponent<platform::RectTransform>();
    rect.SetSizeDelta(Vector2{size.x - 40.0f, size.y});
    rect.SetAnchoredPosition(Vector2{textX, 0.0f});
    auto& t = label.AddComponent<platform::Text>(text);
    t.SetFontSize(28.0f);
    t.SetColor(Color::white());
    t.SetRaycastTarget(false);
    return button;
}

// Puts the item on the holder instead of the target, since a target such as a screen starts
// hidden. Each call adds another item to the holder, one for each pair of target and tag. The tag
// is kept by address, so do not pass a temporary.
void TagItem(GameObject& holder, GameObject& target, const platform::TextConstant& tag) {
    auto& item = holder.AddComponent<game::TagItemOnAwake>();
    item.targetGO = target.ref();
    item.objectTag = &tag;
}

// A screen's root: a full-screen dim backdrop whose button has no action, so no tap reaches
// the board under it, fading in and popping its body each time it is switched on. Returns the
// root; its body is its first child.
GameObject& AddScreen(GameObject& canvas, const char* name) {
    GameObject& root = GameObject::Create(name, &canvas.transform());
    FullScreen(root);
    root.AddComponent<platform::Image>().SetColor(kDim);
    root.AddComponent<platform::Button>();
    auto& group = root.AddComponent<platform::CanvasGroup>();
    // Must stay the first object created under the root: BodyOf finds it by position, not by name.
    GameObject& body = GameObject::Create("Body", &root.transform());
    FullScreen(body);
    auto& popup = root.AddComponent<game::PopupAnimationHandler>();
    // The group sits on the root, so the fade covers backdrop and contents alike, while the pop
    // acts on the body alone and leaves the backdrop covering the screen.
    popup.canvasGroup = platform::Ref<platform::CanvasGroup>(group);
    popup.popupGO = body.ref();
    popup.durationAppear = 0.25f;
    popup.durationPopIn = 0.25f;
    popup.easePopIn = platform::Ease::OutBack;
    popup.showActivated = true;
    const platform::Ref<game::PopupAnimationHandler> handler(popup);
    popup.onActivated.AddListener(handler, &game::PopupAnimationHandler::Animation_Appear);
    popup.onActivated.AddListener(handler, &game::PopupAnimationHandler::PopIN);
    return root;
}

GameObject& BodyOf(GameObject& screen) {
    return screen.transform().GetChild(0).gameObject();
}

void AddTitle(GameObject& body, platform::Canvas& canvas, const char* text) {
    GameObject& title = GameObject::Create("Title", &body.transform());
    auto& placer = title.AddComponent<game::LetterPlacer>();
    placer.canvas = platform::Ref<platform::Canvas>(canvas);
    placer.letterContainerTemplate = [](GameObject& letter) {
        letter.SetName("Letter");
        letter.AddComponent<platform::RectTransform>().SetSizeDelta(Vector2{30.0f, 60.0f});
        GameObject& label = GameObject::Create("Label", &letter.transform());
        label.AddComponent<platform::RectTransform>().SetSizeDelta(Vector2{30.0f, 60.0f});
        auto& t = label.AddComponent<platform::Text>();
        t.SetFontSize(44.0f);
        t.SetRaycastTarget(false);
    };
    placer.textToSplit = text;
    placer.animationOnAppear = game::LetterPlacer::AnimationType::SCALE;
    // Letters sit relative to the canvas centre: screen y 800.
    placer.yPosition = 800.0f - 480.0f;
    placer.spacing = 2.0f;
    placer.colorText = kTitleColor;
    // The stagger grows with the square of the length: 0.01 keeps a 15-letter title under a
    // second.
    placer.delayAnim = 0.01f;
    placer.durationAnimationAppear = 0.4f;
    // No UpdateText here: the letters lie under the canvas, outside the hidden screen, and would
    // show over the board from the start. The placer lays them out each time the screen shows.
}

void BuildWinScreen(MetaAssets& meta, GameAssets& game, platform::Canvas& canvas, GameObject& hud) {
    GameObject& screen = AddScreen(canvas.gameObject(), "WinScreen");
    TagItem(hud, screen, meta.TAG_win);
    GameObject& body = BodyOf(screen);
    AddTitle(body, canvas, "LEVEL COMPLETE!");

    GameObject& banner = GameObject::Create("Completed", &body.transform());
    PlaceAt(banner, Vector2{270.0f, 700.0f}, Vector2{360.0f, 90.0f});
    auto& bannerSkeleton = banner.AddComponent<platform::SkeletalAnimation>();
    bannerSkeleton.AddAnimation("completed_05", kBannerSeconds);
    bannerSkeleton.SetRig(LevelBannerRig());
    banner.AddComponent<platform::Tag>(meta.TAG_CompletedBanner);
    TagItem(hud, banner, meta.TAG_completed);

    // The progress towards the next skin, shown only while a skin is left to offer. It lies over
    // the win screen rather than in it: its step marks are found by tag, so it is built active,
    // while the screens are built inactive (their backdrops would take the first taps).
    GameObject& progress = GameObject::Create("SkinProgress", &canvas.transform());
    FullScreen(progress);
    TagItem(hud, progress, meta.TAG_newSkin);

    GameObject& preview = GameObject::Create("ProgressPreview", &progress.transform());
    PlaceAt(preview, Vector2{270.0f, 600.0f}, Vector2{160.0f, 160.0f});
    auto& fill = preview.AddComponent<platform::Image>();
    fill.SetType(platform::Image::Type::Filled);
    fill.SetFillMethod(platform::Image::FillMethod::Radial360);
    fill.SetFillAmount(0.0f);
    fill.SetRaycastTarget(false);
    TagItem(hud, preview, meta.TAG_UI2DprogressPreview);
    // The wheel's rim and the lines between its slices, over the fill, shown with it.
    GameObject& wheel = GameObject::Create("Wheel", &preview.transform());
    PlaceIn(wheel, Vector2{}, Vector2{160.0f, 160.0f});
    wheel.AddComponent<platform::Image>(platform::Sprite::Named("progress_wheel")).SetRaycastTarget(false);

    GameObject& preview3D = GameObject::Create("Preview3D", &progress.transform());
    PlaceAt(preview3D, Vector2{270.0f, 600.0f}, Vector2{160.0f, 160.0f});
    preview3D.AddComponent<platform::MeshFilter>(
        platform::Mesh::Create("slice_0|slice_1|slice_2|slice_3|slice_4|slice_5"));
    preview3D.AddComponent<platform::MeshRenderer>(std::vector{game.nextSkinMaterial});
    TagItem(hud, preview3D, meta.TAG_ui3Dpreview);

    platform::Text& percent = AddLabel(progress, "Percentage", "0%", Vector2{270.0f, 500.0f},
                                       Vector2{200.0f, 50.0f}, 40.0f, Color::white());
    TagItem(hud, percent.gameObject(), meta.TAG_percComplation);

    const platform::TextConstant* steps[] = {&meta.TAG_step1, &meta.TAG_step2, &meta.TAG_step3};
    for (int i = 0; i < 3; ++i) {
        GameObject& mark = GameObject::Create("SkinStep" + std::to_string(i + 1), &progress.transform());
        PlaceAt(mark, Vector2{230.0f + 40.0f * static_cast<float>(i), 460.0f}, Vector2{24.0f, 24.0f});
        auto& image = mark.AddComponent<platform::Image>(platform::Sprite::Named("step"));
        image.SetColor(kStepColor);
        image.SetRaycastTarget(false);
        mark.AddComponent<platform::Tag>(*steps[i]);
    }

    GameObject& claim =
        AddButton(body, "ButtonClaim", "CLAIM", "video", Vector2{270.0f, 380.0f}, kClaimSize, kButtonColor);
    TagItem(hud, claim, meta.TAG_buttonClaim);
    GameObject& claimCoupons = AddButton(body, "ButtonClaimCoupons", "CLAIM", "coupon",
                                         Vector2{270.0f, 380.0f}, kClaimSize, kCouponColor);
    TagItem(hud, claimCoupons, meta.TAG_buttonClaimCoupons);
    GameObject& claimOff = AddButton(body, "ButtonClaimDeactivated", "CLAIM", nullptr,
                                     Vector2{270.0f, 380.0f}, kClaimSize, kDisabledColor);
    claimOff.GetComponent<platform::Button>()->SetInteractable(false);
    TagItem(hud, claimOff, meta.TAG_buttonClaimDeactivated);

    GameObject& next = AddButton(body, "ButtonContinue", "CONTINUE", nullptr, Vector2{270.0f, 280.0f},
                                 kClaimSize, kButtonColor);
    // The gameplay machine's way to the next level.
    next.GetComponent<platform::Button>()->onClick.AddListener(
        [&game] { game.SUBFSM_dispatch.Raise(game::commands::kReset); });
    TagItem(hud, next, meta.TAG_WinBTContinue);
    screen.SetActive(false);
}

void BuildLoseScreen(MetaAssets& meta, GameAssets& game, platform::Canvas& canvas, GameObject& hud) {
    GameObject& screen = AddScreen(canvas.gameObject(), "LoseScreen");
    TagItem(hud, screen, meta.TAG_lose);
    GameObject& body = BodyOf(screen);
    AddLabel(body, "Title", "OUT OF MOVES", Vector2{270.0f, 620.0f}, Vector2{480.0f, 70.0f}, 48.0f,
             kTitleColor);
    GameObject& retry =
        AddButton(body, "ButtonRetry", "RETRY", nullptr, Vector2{270.0f, 280.0f}, kClaimSize, kButtonColor);
    // A lost level keeps its level: "reset" plays it again.
    retry.GetComponent<platform::Button>()->onClick.AddListener(
        [&game] { game.SUBFSM_dispatch.Raise(game::commands::kReset); });
    screen.SetActive(false);
}

}  // namespace

void BuildEndScreens(MetaAssets& meta, GameAssets& game, GameObject& hud) {
    GameObject& root = GameObject::Create("Canvas_EndScreens");
    // Both screens share this canvas, which itself stays active; showing a screen means switching
    // on its root, and that is what starts its animation.
    auto& canvas = root.AddComponent<platform::Canvas>();
    canvas.SetSortingOrder(kEndScreensSortingOrder);
    BuildWinScreen(meta, game, canvas, hud);
    BuildLoseScreen(meta, game, canvas, hud);
}

}  // namespace content
