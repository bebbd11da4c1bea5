#pragma once

#include <string>
#include <vector>

#include "game/meta/CV_Sprite.h"
#include "game/meta/SO_FeedbackManager.h"
#include "game/ui/PrivacyOptions.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/StateMachine.h"
#include "platform/assets/TextConstant.h"
#include "platform/core/GameObject.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Object.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Button.h"

namespace game {

// The settings panel of the game scene: opened by the settings button while play waits for a
// touch, it shows and flips the sound, music and haptics switches, opens the privacy, terms and
// more-games addresses and shows the version line. Its parts are found through the tag items of
// one container object. Closing it is the scene's own close button. Main thread only.
class SO_SettingsManager {
public:
    SO_SettingsManager() = default;
    ~SO_SettingsManager();
    SO_SettingsManager(const SO_SettingsManager&) = delete;
    SO_SettingsManager& operator=(const SO_SettingsManager&) = delete;

    platform::VoidEventChannel* OnUpdateFeedbackStatus = nullptr;
    const platform::TextConstant* LINK_TERMS = nullptr;
    const platform::TextConstant* LINK_MOREGAMES_IOS = nullptr;
    const platform::TextConstant* LINK_MOREGAMES_AOS = nullptr;
    platform::TextEventChannel* OnVibration = nullptr;
    platform::TextEventChannel* OnFXSound = nullptr;
    SO_FeedbackManager* feedbackManager = nullptr;
    platform::StateMachine* SUB_FSM = nullptr;
    platform::TextEventChannel* SUBFSM_changeState = nullptr;
    platform::BoolVariable* InputOn = nullptr;
    platform::VoidEventChannel* OnButtonClick = nullptr;
    CV_SpriteValueList* sprites_fx = nullptr;
    CV_SpriteValueList* sprites_music = nullptr;
    CV_SpriteValueList* sprites_vibration = nullptr;
    const platform::TextConstant* TAG_settingsCountainer = nullptr;
    const platform::TextConstant* TAG_settings = nullptr;
    const platform::TextConstant* TAG_settings_fx = nullptr;
    const platform::TextConstant* TAG_settings_infos = nullptr;
    const platform::TextConstant* TAG_settings_moregames = nullptr;
    const platform::TextConstant* TAG_settings_music = nullptr;
    const platform::TextConstant* TAG_settings_privacy = nullptr;
    const platform::TextConstant* TAG_settings_terms = nullptr;
    const platform::TextConstant* TAG_settings_vibration = nullptr;
    // What the privacy button asks; the consent flow once it runs.
    PrivacyOptions* privacyOptions = nullptr;

    platform::Ref<platform::GameObject> settingsGO;
    platform::Ref<platform::Button> buttonFX;
    platform::Ref<platform::Button> buttonMusic;
    platform::Ref<platform::Button> buttonVibration;
    platform::Ref<platform::Button> buttonPrivacy;
    platform::Ref<platform::Button> buttonTerms;
    platform::Ref<platform::Button> buttonMoregames;
    platform::Ref<platform::TextLabel> labelInfos;
    bool loaded = false;
    std::string linkMoregames;

    // The game's load phase: wires the panel of the scene.
    void Load();
    // The asset's unload.
    void OnUnload();

    // The panel may open: play waits for a touch and input is on.
    bool IsUsable() const { return CanUse(); }

    void ButtonClicked();
    void UpdateIcons();

private:
    bool CanUse() const;
    void Clicked(void (SO_SettingsManager::*action)());
    void ClickFX();
    void ClickMusic();
    void ClickVibration();
    void ClickPrivacy();
    void ClickTerms();
    void ClickMoregames();

    std::vector<platform::Subscription> handlers_;
    std::vector<platform::Subscription> clicks_;
};

}  // namespace game
