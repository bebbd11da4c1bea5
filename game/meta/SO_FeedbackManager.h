#pragma once

#include <string>
#include <vector>

#include "platform/assets/EventChannel.h"
#include "platform/assets/TextConstant.h"
#include "platform/audio/FeedbackPlayer.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Object.h"

namespace game {

enum class FEEDBACK { FX = 0, MUSIC = 1, VIBRATION = 2 };

// The sound, music and haptics switches, kept in plain preferences, and the playing of feedback
// by label: a label raised on a channel plays the feedback of that label on the matching player
// while its switch is on. The players are scene objects found by tag in the load phase. Main
// thread only.
class SO_FeedbackManager {
public:
    static constexpr const char* kPrefix = "SO_FeedbackManager: ";

    SO_FeedbackManager() = default;
    ~SO_FeedbackManager();
    SO_FeedbackManager(const SO_FeedbackManager&) = delete;
    SO_FeedbackManager& operator=(const SO_FeedbackManager&) = delete;

    bool fxON = true;
    bool musicON = true;
    bool vibrationON = true;
    platform::TextEventChannel* OnFX = nullptr;
    platform::TextEventChannel* OnMusic = nullptr;
    platform::TextEventChannel* OnVibration = nullptr;
    const platform::TextConstant* TAG_feedbackFX = nullptr;
    const platform::TextConstant* TAG_feedbackVibration = nullptr;
    const platform::TextConstant* TAG_feedbackMusic = nullptr;
    platform::Ref<platform::FeedbackPlayer> playerFX;
    platform::Ref<platform::FeedbackPlayer> playerMusic;
    platform::Ref<platform::FeedbackPlayer> playerVibration;
    platform::VoidEventChannel* OnUpdateFeedbackStatus = nullptr;

    // Plain-preference keys of the three switches (asset data); 1 is on, anything else off.
    std::string KEY_fx;
    std::string KEY_music;
    std::string KEY_vibration;

    // The asset's load and unload: its handlers on the three channels.
    void OnLoad();
    void OnUnload();

    // The game's load phase: the switches from the preferences, the players from the scene.
    void LoadFeedback();
    void ChangeFeedbackState(FEEDBACK feedback);

    void FeedbackFX(const std::string& label);
    void FeedbackMusic(const std::string& label);
    void FeedbackVibration(const std::string& label);

private:
    platform::Ref<platform::FeedbackPlayer> FindPlayer(const platform::TextConstant* tag, const char* what);

    std::vector<platform::Subscription> handlers_;
};

}  // namespace game
