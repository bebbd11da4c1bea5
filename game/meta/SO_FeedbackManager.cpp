/*
 * Plays feedbacks by label on three separate channels: effects, music and vibration. Each has a
 * switch kept in the player preferences and a player found in the scene by tag. OnLoad subscribes
 * the label handlers, and LoadFeedback reads the switches and looks up the players. A handler
 * checks its switch before it touches the player, and ChangeFeedbackState flips a switch, stores
 * it and stops the channel when it goes off.
 */
#include "game/meta/SO_FeedbackManager.h"

#include <functional>

#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/CV_Logs.h"

namespace game {

namespace {

using cv::CV_Logs;

// The first feedback of the label, walking in order; nullptr without a player or a match.
platform::Feedback* Labelled(platform::FeedbackPlayer* player, const std::string& label) {
    return player != nullptr ? player->Find(label) : nullptr;
}

bool StoredOn(const std::string& key) {
    // A key that was never stored reads as 1, so each channel starts switched on. A stored value
    // other than 1 counts as off.
    return platform::PlayerPrefs::GetInt(key, 1) == 1;
}

void Store(const std::string& key, bool on) {
    platform::PlayerPrefs::SetInt(key, on ? 1 : 0);
}

void StopAll(platform::FeedbackPlayer* player) {
    if (player != nullptr) {
        player->StopFeedbacks();
    }
}

}  // namespace

SO_FeedbackManager::~SO_FeedbackManager() {
    OnUnload();
}

void SO_FeedbackManager::OnLoad() {
    // Clears the earlier handles so that a repeated load does not play a label twice.
    OnUnload();
    using Handler = std::function<void(const std::string&)>;
    if (OnFX != nullptr) {
        handlers_.push_back(OnFX->Register(Handler([this](const std::string& l) { FeedbackFX(l); })));
    }
    if (OnMusic != nullptr) {
        handlers_.push_back(OnMusic->Register(Handler([this](const std::string& l) { FeedbackMusic(l); })));
    }
    if (OnVibration != nullptr) {
        handlers_.push_back(
            OnVibration->Register(Handler([this](const std::string& l) { FeedbackVibration(l); })));
    }
}

void SO_FeedbackManager::OnUnload() {
    handlers_.clear();
}

platform::Ref<platform::FeedbackPlayer> SO_FeedbackManager::FindPlayer(const platform::TextConstant* tag,
                                                                       const char* what) {
    platform::GameObject* object = tag != nullptr ? platform::TagRegistry::FindFirst(*tag) : nullptr;
    platform::FeedbackPlayer* player =
        object != nullptr ? object->GetComponent<platform::FeedbackPlayer>() : nullptr;
    if (player == nullptr) {
        // A scene without it stays silent on that channel; the rest of the game goes on.
        CV_Logs::Error(std::string("no ") + what + " feedback player under the tag '" +
                           (tag != nullptr ? tag->Value() : std::string()) + "': it plays nothing",
                       kPrefix);
        return {};
    }
    // The player is kept as a Ref, and its users call get() each time and accept null as no
    // player.
    return platform::Ref<platform::FeedbackPlayer>(*player);
}

void SO_FeedbackManager::LoadFeedback() {
    fxON = StoredOn(KEY_fx);
    musicON = StoredOn(KEY_music);
    vibrationON = StoredOn(KEY_vibration);
    playerFX = FindPlayer(TAG_feedbackFX, "sound");
    playerMusic = FindPlayer(TAG_feedbackMusic, "music");
    playerVibration = FindPlayer(TAG_feedbackVibration, "haptics");
}

void SO_FeedbackManager::FeedbackFX(const std::string& label) {
    if (!fxON) {
        return;
    }
    // A missing player or an unknown label plays nothing and is not reported here.
    if (platform::Feedback* feedback = Labelled(playerFX.get(), label)) {
        feedback->PlayFeedbacks(platform::Vector3{}, 1.0f);
    }
}

void SO_FeedbackManager::FeedbackVibration(const std::string& label) {
    if (!vibrationON) {
        return;
    }
    if (platform::Feedback* feedback = Labelled(playerVibration.get(), label)) {
        feedback->PlayFeedbacks(platform::Vector3{}, 1.0f);
    }
}

void SO_FeedbackManager::FeedbackMusic(const std::string& label) {
    if (!musicON) {
        return;
    }
    platform::FeedbackPlayer* player = playerMusic.get();
    if (player == nullptr) {
        return;
    }
    // Every track stops, so the new one always replaces what was playing.
    platform::Feedback* chosen = nullptr;
    for (const auto& feedback : player->feedbacks()) {
        feedback->StopFeedbacks();
        // The loop does not end at a match, because the tracks after it must be stopped too. If
        // several tracks share the label, the last one is chosen.
        if (feedback->label() == label) {
            chosen = feedback.get();
        }
    }
    // An unknown label still stops the music: all tracks have been halted by now and none is
    // started.
    if (chosen != nullptr) {
        chosen->PlayFeedbacks(platform::Vector3{}, 1.0f);
    }
}

void SO_FeedbackManager::ChangeFeedbackState(FEEDBACK feedback) {
    switch (feedback) {
        case FEEDBACK::FX:
            fxON = !fxON;
            Store(KEY_fx, fxON);
            // Switching on plays nothing by itself; the next label raised on the channel is heard
            // again.
            if (!fxON) {
                StopAll(playerFX.get());
            }
            break;
        case FEEDBACK::VIBRATION:
            vibrationON = !vibrationON;
            Store(KEY_vibration, vibrationON);
            if (!vibrationON) {
                StopAll(playerVibration.get());
            }
            break;
        case FEEDBACK::MUSIC:
            musicON = !musicON;
            Store(KEY_music, musicON);
            if (!musicON) {
                StopAll(playerMusic.get());
            } else if (OnMusic != nullptr) {
                // musicON has to be true by now, since FeedbackMusic ignores labels while it is
                // false. Raising the label on the channel starts the track through the usual
                // handler, and other listeners hear it too.
                OnMusic->Raise("game");
            }
            break;
    }
    if (OnUpdateFeedbackStatus != nullptr) {
        // Raised after the switch has been flipped and stored, so listeners that read either one
        // see the new state.
        OnUpdateFeedbackStatus->Raise();
    }
}

}  // namespace game
