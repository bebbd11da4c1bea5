#include "content/meta/PerksBuilder.h"

#include <memory>
#include <string>

#include "content/GameTheme.h"
#include "content/game/GameAssets.h"
#include "content/meta/MetaAssets.h"
#include "content/meta/ScreenPlacement.h"
#include "content/meta/SkeletonRigs.h"
#include "game/perks/PerkLockBadge.h"
#include "game/perks/PersistentTimer.h"
#include "game/ui/TagItemOnAwake.h"
#include "game/ui/TypewriterEffectText.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkeletalAnimation.h"
#include "platform/render/Sprite.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

// Inside a parent rectangle, by its offset from the parent's centre.
platform::Image& Badge(GameObject& object, const char* name, Color color) {
    // The picture of that name, in the image's colour.
    auto& image = object.AddComponent<platform::Image>(
        std::make_shared<const platform::Sprite>(name, nullptr, platform::Rect{0.0f, 0.0f, 32.0f, 32.0f}));
    image.SetColor(color);
    // The badge lies over a button, so it must not catch the tap meant for the button beneath.
    image.SetRaycastTarget(false);
    return image;
}

platform::Text& Label(GameObject& object, const std::string& text, float size) {
    auto& label = object.AddComponent<platform::Text>(text);
    label.SetFontSize(size);
    // As with the badges, a label lets taps through to whatever is under it.
    label.SetRaycastTarget(false);
    return label;
}

// What differs between the perk buttons. The name serves three times: in the object's name, as the
// badge's sprite name and, in capitals, as the caption. The timer id is kept apart from it, so a
// caption can change without giving the cool-down another identity.
struct PerkLook {
    const char* name;
    const char* timerId;
    float x;
    Color color;
};

void BuildPerkButton(MetaAssets& meta, GameObject& group, const PerkLook& look, game::PerkManager& perk,
                     platform::VoidEventChannel& click, platform::VoidEventChannel& timerOver) {
    GameObject& object = GameObject::Create(std::string("Perk") + look.name, &group.transform());
    PlaceAt(object, Vector2{look.x, 224.0f}, Vector2{84.0f, 84.0f});
    const platform::Theme& theme = GameTheme();
    // A cool tint, not the theme's near-white panel: white on the board is the burst popup's text.
    object.AddComponent<platform::Image>().SetColor(Color{0.80f, 0.84f, 0.92f, 1.0f});
    auto& button = object.AddComponent<platform::Button>();
    object.AddComponent<platform::Tag>(*perk.TAG_RV);

    GameObject& icon = GameObject::Create("PerkIcon", &object.transform());
    PlaceIn(icon, Vector2{0.0f, 8.0f}, Vector2{44.0f, 44.0f});
    Badge(icon, look.name, look.color);
    GameObject& video = GameObject::Create("VideoIcon", &object.transform());
    PlaceIn(video, Vector2{30.0f, 30.0f}, Vector2{26.0f, 26.0f});
    Badge(video, "video", Color::white());
    video.SetActive(false);
    GameObject& count = GameObject::Create("Count", &object.transform());
    // Sized for its largest value, "3/3", at the theme's small size.
    PlaceIn(count, Vector2{-20.0f, 28.0f}, Vector2{40.0f, 24.0f});
    Label(count, "3/3", theme.smallSize).SetColor(theme.panelText);
    GameObject& coupon = GameObject::Create("CouponIcon", &object.transform());
    PlaceIn(coupon, Vector2{30.0f, 30.0f}, Vector2{26.0f, 26.0f});
    Badge(coupon, "coupon", Color::white());
    coupon.SetActive(false);
    GameObject& name = GameObject::Create("Name", &object.transform());
    PlaceIn(name, Vector2{0.0f, -28.0f}, Vector2{84.0f, 22.0f});
    std::string upper = look.name;
    for (char& c : upper) {
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    Label(name, upper, 16.0f).SetColor(theme.panelText);
    GameObject& timerLabel = GameObject::Create("Timer", &object.transform());
    PlaceIn(timerLabel, Vector2{0.0f, 8.0f}, Vector2{84.0f, 22.0f});
    auto& timerText = Label(timerLabel, "", 16.0f);
    timerText.SetColor(theme.warning);
    // On the corner the video and coupon marks use: a perk waiting for its tutorial shows neither.
    GameObject& lock = GameObject::Create("LockBadge", &object.transform());
    PlaceIn(lock, Vector2{32.0f, 32.0f}, Vector2{26.0f, 26.0f});
    Badge(lock, "lock", Color::white());
    lock.SetActive(false);
    auto& lockBadge = object.AddComponent<game::PerkLockBadge>();
    lockBadge.perk = &perk;
    lockBadge.badge = lock.ref();

    auto& timer = object.AddComponent<game::PersistentTimer>();
    timer.id = look.timerId;
    timer.timerInSeconds = &meta.timerInSeconds;
    timer.timerText = platform::Ref<platform::TextLabel>(timerText);
    timer.OnTimerOver.AddListener([&timerOver] { timerOver.Raise(); });
    button.onClick.AddListener([&click] { click.Raise(); });
}

}  // namespace

// Creates the row on a canvas of its own. The managers get the group's tag, not the canvas's, so
// the buttons have to stay direct children of the group for lookups by child index to work.
void BuildPerkRow(MetaAssets& meta) {
    PerksAssets& perks = meta.perks;
    GameObject& root = GameObject::Create("Canvas_Perks");
    root.AddComponent<platform::Canvas>();
    GameObject& group = GameObject::Create("Perks", &root.transform());
    // The whole screen, so the buttons are placed in screen pixels like the rest of the UI.
    auto& area = group.AddComponent<platform::RectTransform>();
    area.SetAnchors(Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
    area.SetSizeDelta(Vector2{});
    area.SetAnchoredPosition(Vector2{});
    group.AddComponent<platform::Tag>(perks.TAG_perk);
    // The tutorial points at children 0 and 1: the hammer and the trash.
    BuildPerkButton(meta, group, {"Hammer", "Hammer", 370.0f, Color{0.45f, 0.5f, 0.6f, 1.0f}},
                    perks.hammerManager, perks.OnButtonClickHammer, perks.OnTimerOverHammer);
    BuildPerkButton(meta, group, {"Trash", "Trash", 270.0f, Color{0.3f, 0.65f, 0.4f, 1.0f}},
                    perks.trashManager, perks.OnButtonClickTrash, perks.OnTimerOverTrash);
    // Undo comes last on purpose: placed earlier, it would shift the two indices the tutorial
    // relies on. The position on screen comes from x, so this order does not affect the layout.
    BuildPerkButton(meta, group, {"Undo", "Undo", 170.0f, Color{0.25f, 0.5f, 0.9f, 1.0f}}, perks.undoManager,
                    perks.OnButtonClickUndo, perks.OnTimerOverUndo);
}

void BuildHammer(MetaAssets& meta, GameObject& mainCamera, GameObject& hud) {
    PerksAssets& perks = meta.perks;
    auto* camera = mainCamera.GetComponent<platform::Camera>();
    // The blend takes as long as the hammer waits for each change of view.
    mainCamera.AddComponent<platform::CameraBrain>(perks.hammerManager.durationCameraTransition);
    GameObject& gameView = GameObject::Create("GameView");
    gameView.transform().SetPosition(mainCamera.transform().position());
    gameView.transform().SetLocalEulerAngles(mainCamera.transform().localEulerAngles());
    gameView.AddComponent<platform::VirtualCamera>(1, camera ? camera->orthographicSize() : 5.8f);
    // A little closer in while the player picks the ring to smash, the board lifted clear of the
    // avatar's box at the bottom right (its rings end above its top, y 269) and below the progress bar.
    GameObject& hammerView = GameObject::Create("HammerCamera");
    hammerView.transform().SetPosition(Vector3{0.0f, 10.0f, -0.48f});
    hammerView.transform().SetLocalEulerAngles(Vector3{90.0f, 0.0f, 0.0f});
    hammerView.AddComponent<platform::VirtualCamera>(0, 5.55f);
    hammerView.AddComponent<platform::Tag>(perks.TAG_HammerCamera);

    GameObject& hammer = GameObject::Create("Hammer");
    hammer.transform().SetPosition(perks.hammerDefaultPos.Value());
    hammer.transform().SetLocalScale(Vector3{1.4f, 1.4f, 1.4f});
    hammer.AddComponent<platform::MeshFilter>(platform::Mesh::Create("hammer"));
    auto material = platform::Material::Create("Hammer");
    material->SetColor("_Color", Color{0.6f, 0.62f, 0.66f, 1.0f});
    hammer.AddComponent<platform::MeshRenderer>(std::vector<std::shared_ptr<platform::Material>>{material});
    hammer.AddComponent<platform::Animator>("Idle").AddMotion("Hammer Slam", "Hammer Slam", 0.3f);
    hammer.AddComponent<platform::Tag>(perks.TAG_Hammer);

    GameObject& hint = GameObject::Create("TapCake", &hud.transform());
    // In the perks' row, which the hammer hides, left of the avatar: clear of the tray and the board.
    PlaceAt(hint, Vector2{225.0f, 224.0f}, Vector2{400.0f, 40.0f});
    Label(hint, "Tap a ring to smash it!", GameTheme().bodySize);
    hint.SetActive(false);
    auto& item = hud.AddComponent<game::TagItemOnAwake>();
    item.objectTag = &perks.TAG_tapCake;
    item.targetGO = hint.ref();
    hud.AddComponent<platform::Tag>(perks.TAG_GameUI);
}

void BuildTutorial(MetaAssets& meta, GameAssets& game) {
    PerksAssets& perks = meta.perks;
    GameObject& root = GameObject::Create("Canvas_Tutorial");
    root.AddComponent<platform::Canvas>().SetSortingOrder(10);
    const auto balloon = [&](const char* name, bool advice) {
        GameObject& object = GameObject::Create(name, &root.transform());
        PlaceAt(object, Vector2{270.0f, 881.0f}, Vector2{500.0f, 40.0f});
        auto& label = Label(object, "", 24.0f);
        auto& typer = object.AddComponent<game::TypewriterEffectText>();
        typer.textComponent = platform::Ref<platform::TextLabel>(label);
        // A few characters a frame: a message is read while it types, not waited for.
        typer.delayBetweenWords = 0.03f;
        typer.scalesSize = 32;
        typer.originalFontSize = 24.0f;
        typer.OnFx = &game.OnFX;
        typer.isAdvice = advice;
        if (advice) {
            typer.OnTypeAdvice = &perks.OnTypeAdvice;
            typer.OnAdviceTypeFinished = &perks.OnAdviceTypeFinished;
        } else {
            typer.OnTypeTutorialText = &perks.OnTypeTutorial;
            typer.OnTutorialTypeFinished = &perks.OnTutorialTypeFinished;
        }
    };
    balloon("TutorialBalloon", false);
    balloon("AdviceBalloon", true);

    // Kept active at scale 0 so the tag registry lists it; only its graphic is hidden.
    GameObject& hand = GameObject::Create("TutorialHand", &root.transform());
    PlaceAt(hand, Vector2{270.0f, 480.0f}, Vector2{90.0f, 90.0f});
    hand.transform().SetLocalScale(Vector3{0.0f, 0.0f, 0.0f});
    hand.AddComponent<platform::Tag>(perks.TAG_TutorialHand);
    GameObject& skeletonObject = GameObject::Create("HandSkeleton", &hand.transform());
    PlaceIn(skeletonObject, Vector2{}, Vector2{90.0f, 90.0f});
    auto& handSkeleton = skeletonObject.AddComponent<platform::SkeletalAnimation>();
    handSkeleton.AddAnimation("tap", kHandTapSeconds);
    handSkeleton.SetRig(TutorialHandRig());
    skeletonObject.AddComponent<platform::Tag>(perks.TAG_TutorialHandSkeleton);
    skeletonObject.SetActive(false);
}

}  // namespace content
