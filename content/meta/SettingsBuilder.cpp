#include "content/meta/SettingsBuilder.h"

#include <memory>
#include <string>

#include "content/GameTheme.h"
#include "content/game/GameAssets.h"
#include "content/meta/MetaAssets.h"
#include "content/meta/ScreenPlacement.h"
#include "game/meta/MachineNames.h"
#include "game/ui/TagItemOnAwake.h"
#include "platform/assets/Tag.h"
#include "platform/audio/FeedbackPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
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

// Above the HUD (0), below the level-end screens' canvas.
constexpr int kSettingsSortingOrder = 20;
const Vector2 kMiddle{0.5f, 0.5f};
const Color kPanelColor = GameTheme().panel;
const Color kButtonColor = GameTheme().neutral;
const Color kIconColor = GameTheme().secondary;
// Pictures in their own colours are drawn untinted.
const Color kUntinted = Color::white();

// A button with a text on it, and the picture of where it leads at its left end.
GameObject& AddTextButton(GameObject& parent, const char* name, const std::string& text, const char* icon,
                          Vector2 position) {
    const Vector2 size{300.0f, 56.0f};
    GameObject& button = content::AddTextButton(parent, name, text, size, position, kButtonColor, 26.0f);
    GameObject& picture = GameObject::Create("Icon", &button.transform());
    AddRect(picture, kMiddle, kMiddle, Vector2{34.0f, 34.0f}, Vector2{-size.x / 2.0f + 32.0f, 0.0f});
    picture.AddComponent<platform::Image>(platform::Sprite::Named(icon)).SetRaycastTarget(false);
    return button;
}

// A switch: a round icon button (its sprite shows on or off) with its name under it.
GameObject& AddSwitch(GameObject& parent, const char* name, const char* caption, float x,
                      const game::CV_SpriteValueList& icons) {
    GameObject& button = GameObject::Create(name, &parent.transform());
    AddRect(button, kMiddle, kMiddle, Vector2{96.0f, 96.0f}, Vector2{x, 110.0f});
    button.AddComponent<platform::Image>(icons[1].Sprite).SetColor(kUntinted);
    button.AddComponent<platform::Button>();
    AddLabel(parent, "Caption", caption, Vector2{120.0f, 30.0f}, Vector2{x, 44.0f}, 22.0f, kIconColor);
    return button;
}

// Adds one more item to the holder per call, so a single holder can carry many pairs. The tag is
// kept by address and must outlive the item.
void TagItem(GameObject& holder, GameObject& target, const platform::TextConstant& tag) {
    auto& item = holder.AddComponent<game::TagItemOnAwake>();
    item.targetGO = target.ref();
    item.objectTag = &tag;
}

GameObject& AddIconButton(GameObject& parent, const char* name, const char* icon, Vector2 position) {
    GameObject& button = GameObject::Create(name, &parent.transform());
    AddRect(button, Vector2{0.5f, 1.0f}, Vector2{0.5f, 1.0f}, Vector2{52.0f, 52.0f}, position);
    button.AddComponent<platform::Image>(platform::Sprite::Named(icon)).SetColor(kUntinted);
    button.AddComponent<platform::Button>();
    return button;
}

}  // namespace

void BuildFeedbackPlayers(MetaAssets& assets) {
    GameObject& sound = GameObject::Create("FeedbackFX");
    auto& fx = sound.AddComponent<platform::FeedbackPlayer>(platform::FeedbackKind::Sound);
    // The same labels are the keys of the sound bank in Sounds.cpp; a label added here needs an
    // entry there to have a tone.
    for (const char* label : {"btn", "touch", "select", "alert", "placed", "arrive", "charge", "pie",
                              "switch", "hammer", "type", "perc", "win", "lose"}) {
        fx.AddFeedback(label);
    }
    sound.AddComponent<platform::Tag>(assets.TAG_feedbackFX);

    GameObject& haptics = GameObject::Create("FeedbackVibration");
    auto& vibration = haptics.AddComponent<platform::FeedbackPlayer>(platform::FeedbackKind::Haptic);
    // Haptics cover only some of the sound labels, so a label valid for the sound player may not
    // exist here.
    for (const char* label : {"touch", "alert", "pie", "win", "lose"}) {
        vibration.AddFeedback(label);
    }
    haptics.AddComponent<platform::Tag>(assets.TAG_feedbackVibration);

    GameObject& tracks = GameObject::Create("FeedbackMusic");
    auto& music = tracks.AddComponent<platform::FeedbackPlayer>(platform::FeedbackKind::Music);
    // Only the track under play passes true; the two ending phrases play once.
    music.AddFeedback("game", true);
    music.AddFeedback("win");
    music.AddFeedback("lose");
    tracks.AddComponent<platform::Tag>(assets.TAG_feedbackMusic);
}

void BuildTopRowButtons(MetaAssets& assets, GameObject& hud) {
    // Centred at (36, 928) and (96, 928) of the 540 x 960 screen, left of the score labels.
    GameObject& settings = AddIconButton(hud, "ButtonSettings", "settings", Vector2{-234.0f, -32.0f});
    settings.AddComponent<platform::Tag>(assets.TAG_BTSettings);
    settings.GetComponent<platform::Button>()->onClick.AddListener(
        [&assets] { assets.OnSettingsButtonClick.Raise(); });

    GameObject& gallery = AddIconButton(hud, "ButtonGallery", "gallery", Vector2{-174.0f, -32.0f});
    gallery.AddComponent<platform::Tag>(assets.TAG_BTGallery);
    gallery.GetComponent<platform::Button>()->onClick.AddListener(
        [&assets] { assets.OnOpenSkinsGallery.Raise(); });
}

void BuildSettingsPanel(MetaAssets& meta, GameAssets& game) {
    GameObject& canvas = GameObject::Create("Canvas_Settings");
    canvas.AddComponent<platform::Canvas>().SetSortingOrder(kSettingsSortingOrder);
    TagItem(canvas, canvas, meta.TAG_settingsCountainer);

    // The panel's root covers the screen with a dim backdrop that takes every tap, so nothing
    // under the open panel (the board, the perks, the gallery button) hears one.
    GameObject& root = GameObject::Create("Settings", &canvas.transform());
    AddRect(root, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f}, Vector2{}, Vector2{});
    root.AddComponent<platform::Image>().SetColor(GameTheme().dim);
    root.AddComponent<platform::Button>();
    TagItem(canvas, root, meta.TAG_settings);

    GameObject& panel = GameObject::Create("Panel", &root.transform());
    AddRect(panel, kMiddle, kMiddle, Vector2{440.0f, 560.0f}, Vector2{});
    panel.AddComponent<platform::Image>().SetColor(kPanelColor);

    AddLabel(panel, "Title", "SETTINGS", Vector2{300.0f, 50.0f}, Vector2{0.0f, 226.0f}, 36.0f, kIconColor);
    TagItem(canvas, AddSwitch(panel, "ButtonFX", "Sound", -130.0f, meta.sprites_fx), meta.TAG_settings_fx);
    TagItem(canvas, AddSwitch(panel, "ButtonMusic", "Music", 0.0f, meta.sprites_music),
            meta.TAG_settings_music);
    TagItem(canvas, AddSwitch(panel, "ButtonVibration", "Haptics", 130.0f, meta.sprites_vibration),
            meta.TAG_settings_vibration);
    TagItem(canvas, AddTextButton(panel, "ButtonPrivacy", "Privacy", "privacy", Vector2{0.0f, -30.0f}),
            meta.TAG_settings_privacy);
    TagItem(canvas, AddTextButton(panel, "ButtonTerms", "Terms", "terms", Vector2{0.0f, -100.0f}),
            meta.TAG_settings_terms);
    TagItem(canvas,
            AddTextButton(panel, "ButtonMoreGames", "More games", "moregames", Vector2{0.0f, -170.0f}),
            meta.TAG_settings_moregames);
    platform::Text& version =
        AddLabel(panel, "Version", "", Vector2{400.0f, 30.0f}, Vector2{0.0f, -240.0f}, 18.0f, kIconColor);
    TagItem(canvas, version.gameObject(), meta.TAG_settings_infos);

    // Closing hands input back and takes the gameplay machine out of its settings state.
    GameObject& close = GameObject::Create("ButtonClose", &panel.transform());
    AddRect(close, kMiddle, kMiddle, Vector2{52.0f, 52.0f}, Vector2{184.0f, 248.0f});
    close.AddComponent<platform::Image>(platform::Sprite::Named("close")).SetColor(kIconColor);
    auto& closeButton = close.AddComponent<platform::Button>();
    closeButton.onClick.AddListener([&game] { game.InputOn.SetValue(true); });
    closeButton.onClick.AddListener([root = root.ref()] {
        if (root) {
            root->SetActive(false);
        }
    });
    closeButton.onClick.AddListener([&game] { game.SUBFSM_dispatch.Raise(game::commands::kBack); });

    root.SetActive(false);
}

}  // namespace content
