#include "game/ui/SO_SettingsManager.h"

#include <exception>

#include "game/meta/MachineNames.h"
#include "game/ui/TagItemOnAwake.h"
#include "platform/assets/Tag.h"
#include "platform/storage/Application.h"
#include "platform/ui/Image.h"
#include "services/CV_Logs.h"

namespace game {

namespace {

using cv::CV_Logs;

// The sprite list holds the off picture at 0 and the on picture at 1. A missing button, image or
// entry leaves the picture unchanged.
void ShowSwitch(const platform::Ref<platform::Button>& button, const CV_SpriteValueList* sprites, bool on) {
    platform::Button* b = button.get();
    if (b == nullptr || sprites == nullptr) {
        return;
    }
    const std::size_t item = on ? 1 : 0;
    auto* image = b->gameObject().GetComponent<platform::Image>();
    if (image != nullptr && item < sprites->Count()) {
        image->SetSprite((*sprites)[item].Sprite);
    }
}

platform::Ref<platform::Button> ButtonOf(platform::GameObject& target) {
    auto* button = target.GetComponent<platform::Button>();
    return button != nullptr ? platform::Ref<platform::Button>(*button) : platform::Ref<platform::Button>();
}

using Manager = SO_SettingsManager;

// A tagged item of the settings container and the field it fills.
struct SettingsField {
    const platform::TextConstant* Manager::*tag;
    void (*take)(Manager&, platform::GameObject&);
};

void TakeSettings(Manager& manager, platform::GameObject& target) {
    manager.settingsGO = platform::Ref<platform::GameObject>(target);
}

// An item without a button empties the field.
template <platform::Ref<platform::Button> Manager::*Field>
void TakeButton(Manager& manager, platform::GameObject& target) {
    manager.*Field = ButtonOf(target);
}

// An item without a label leaves the field as it was.
void TakeInfos(Manager& manager, platform::GameObject& target) {
    if (auto* label = target.GetComponent<platform::TextLabel>()) {
        manager.labelInfos = platform::Ref<platform::TextLabel>(*label);
    }
}

// Tried in this order and the first match wins, so a tag given to two fields fills the earlier
// one only.
constexpr SettingsField kSettingsFields[] = {
    {&Manager::TAG_settings, &TakeSettings},
    {&Manager::TAG_settings_fx, &TakeButton<&Manager::buttonFX>},
    {&Manager::TAG_settings_music, &TakeButton<&Manager::buttonMusic>},
    {&Manager::TAG_settings_vibration, &TakeButton<&Manager::buttonVibration>},
    {&Manager::TAG_settings_privacy, &TakeButton<&Manager::buttonPrivacy>},
    {&Manager::TAG_settings_terms, &TakeButton<&Manager::buttonTerms>},
    {&Manager::TAG_settings_moregames, &TakeButton<&Manager::buttonMoregames>},
    {&Manager::TAG_settings_infos, &TakeInfos},
};

}  // namespace

// The subscriptions capture this, so they have to end with the object.
SO_SettingsManager::~SO_SettingsManager() {
    OnUnload();
}

void SO_SettingsManager::Load() {
    // A new scene's panel: the last scene's wiring goes first, so nothing is heard twice.
    handlers_.clear();
    clicks_.clear();
    if (OnButtonClick != nullptr) {
        handlers_.push_back(OnButtonClick->Register([this] { ButtonClicked(); }));
    }
    if (OnUpdateFeedbackStatus != nullptr) {
        handlers_.push_back(OnUpdateFeedbackStatus->Register([this] { UpdateIcons(); }));
    }

    const platform::TextConstant* link = platform::Application::platform() == platform::RuntimePlatform::IOS
                                             ? LINK_MOREGAMES_IOS
                                             : LINK_MOREGAMES_AOS;
    linkMoregames = link != nullptr ? link->Value() : std::string();

    settingsGO.Reset();
    buttonFX.Reset();
    buttonMusic.Reset();
    buttonVibration.Reset();
    buttonPrivacy.Reset();
    buttonTerms.Reset();
    buttonMoregames.Reset();
    labelInfos.Reset();
    platform::GameObject* container = TAG_settingsCountainer != nullptr
                                          ? platform::TagRegistry::FindFirst(*TAG_settingsCountainer)
                                          : nullptr;
    if (container == nullptr) {
        CV_Logs::Error("no settings container in the scene: the settings panel does not open", "");
    } else {
        for (TagItemOnAwake* item : container->GetComponents<TagItemOnAwake>()) {
            platform::GameObject* target = item->targetGO.get();
            const platform::TextConstant* tag = item->objectTag;
            if (target == nullptr || tag == nullptr) {
                continue;
            }
            for (const SettingsField& field : kSettingsFields) {
                if (tag == this->*field.tag) {
                    field.take(*this, *target);
                    break;
                }
            }
        }
    }

    if (platform::TextLabel* label = labelInfos.get()) {
        label->SetText("Version " + platform::Application::version() + " " +
                       platform::Application::productName());
    }

    const auto wire = [this](const platform::Ref<platform::Button>& button,
                             void (SO_SettingsManager::*action)()) {
        if (platform::Button* b = button.get()) {
            clicks_.push_back(b->onClick.Subscribe([this, action] { Clicked(action); }));
        }
    };
    wire(buttonFX, &SO_SettingsManager::ClickFX);
    wire(buttonMusic, &SO_SettingsManager::ClickMusic);
    wire(buttonVibration, &SO_SettingsManager::ClickVibration);
    wire(buttonPrivacy, &SO_SettingsManager::ClickPrivacy);
    wire(buttonTerms, &SO_SettingsManager::ClickTerms);
    wire(buttonMoregames, &SO_SettingsManager::ClickMoregames);
    loaded = true;
}

void SO_SettingsManager::OnUnload() {
    if (!loaded) {
        return;
    }
    handlers_.clear();
    try {
        clicks_.clear();
    } catch (const std::exception& e) {
        CV_Logs::Log(std::string("Error catched: ") + e.what(), "", CV_Logs::LOG_COLOR::NONE);
    }
    loaded = false;
}

bool SO_SettingsManager::CanUse() const {
    return SUB_FSM != nullptr && SUB_FSM->Value() == states::kWaitTouch && InputOn != nullptr &&
           InputOn->Value();
}

void SO_SettingsManager::ButtonClicked() {
    if (!CanUse()) {
        CV_Logs::Log("Can't Use!", "", CV_Logs::LOG_COLOR::RED);
        return;
    }
    if (SUBFSM_changeState != nullptr) {
        SUBFSM_changeState->Raise(commands::kSettingMenu);
    }
    if (InputOn != nullptr) {
        InputOn->SetValue(false);
    }
    if (OnVibration != nullptr) {
        OnVibration->Raise("touch");
    }
    if (OnFXSound != nullptr) {
        OnFXSound->Raise("btn");
    }
    UpdateIcons();
    if (platform::GameObject* panel = settingsGO.get()) {
        panel->SetActive(true);
    }
}

// Runs when the panel opens and on each OnUpdateFeedbackStatus event.
void SO_SettingsManager::UpdateIcons() {
    if (feedbackManager == nullptr) {
        return;
    }
    ShowSwitch(buttonFX, sprites_fx, feedbackManager->fxON);
    ShowSwitch(buttonMusic, sprites_music, feedbackManager->musicON);
    ShowSwitch(buttonVibration, sprites_vibration, feedbackManager->vibrationON);
}

// The touch feedback is requested before the action, so for a switch it goes out before the flip.
void SO_SettingsManager::Clicked(void (SO_SettingsManager::*action)()) {
    if (OnVibration != nullptr) {
        OnVibration->Raise("touch");
    }
    if (OnFXSound != nullptr) {
        OnFXSound->Raise("btn");
    }
    (this->*action)();
}

// Flips the state only. The icon follows through UpdateIcons, on the status event or at the next
// opening, and the music and vibration switches work the same way.
void SO_SettingsManager::ClickFX() {
    if (feedbackManager != nullptr) {
        feedbackManager->ChangeFeedbackState(FEEDBACK::FX);
    }
}

void SO_SettingsManager::ClickMusic() {
    if (feedbackManager != nullptr) {
        feedbackManager->ChangeFeedbackState(FEEDBACK::MUSIC);
    }
}

void SO_SettingsManager::ClickVibration() {
    if (feedbackManager != nullptr) {
        feedbackManager->ChangeFeedbackState(FEEDBACK::VIBRATION);
    }
}

void SO_SettingsManager::ClickPrivacy() {
    if (privacyOptions != nullptr) {
        privacyOptions->ButtonPrivacyPressed();
    } else {
        CV_Logs::Error("no privacy options to show", "");
    }
}

// The terms link is read at each click, whereas the more-games link was chosen in Load.
void SO_SettingsManager::ClickTerms() {
    OpenAddress(LINK_TERMS != nullptr ? LINK_TERMS->Value() : std::string(), "terms");
}

void SO_SettingsManager::ClickMoregames() {
    OpenAddress(linkMoregames, "more games");
}

}  // namespace game
