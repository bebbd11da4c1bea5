#pragma once

#include <cstdint>

#include "game/score/CurrentGameStatus.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/TextConstant.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Object.h"
#include "platform/storage/Protected.h"
#include "platform/timing/Tween.h"

namespace platform {
class TextLabel;
}

namespace game {

// The score of the level being played and the level's target. The score itself is process-wide:
// containers add to it (and raise OnScoreUpdated), the move check compares it with the target,
// the undo perk stores and restores it. This asset shows both on screen and makes the shown
// score count up (or down) to the new value.
class SO_ScoreManager {
public:
    SO_ScoreManager() = default;
    ~SO_ScoreManager();
    SO_ScoreManager(const SO_ScoreManager&) = delete;
    SO_ScoreManager& operator=(const SO_ScoreManager&) = delete;

    static inline platform::Protected<std::int32_t> protectedScore{0};
    static inline platform::Protected<std::int32_t> protectedScoreToReach{0};

    // Target of level 1.
    platform::IntVariable* initialScore = nullptr;
    // Cap of the target up to level 300, base beyond it.
    std::int32_t maxScore = 1000;
    platform::DoubleVariable* growthFactor = nullptr;
    // The target, mirrored for readers of shared variables.
    platform::IntVariable* scoreToReach = nullptr;
    platform::IntVariable* Currentlevel = nullptr;
    const platform::TextConstant* TAG_score = nullptr;
    const platform::TextConstant* TAG_scoreToReach = nullptr;
    platform::VoidEventChannel* OnScoreUpdated = nullptr;
    platform::Ref<platform::TextLabel> scoreTXT;
    platform::Ref<platform::TextLabel> scoreToReachTXT;
    platform::Tween scoreTween;
    // Count-up time per point of difference.
    float scoreAnimationDurationBase = 0.1f;

    // The asset's load and unload: listening to OnScoreUpdated.
    void OnLoad();
    void OnUnload();

    // A level's start: score 0, new target, both shown at once. Runs before the progress bar's
    // start, which divides by the new target.
    void ResetScore();
    void Init();
    // Computes the target of the Current level and stores it.
    void GetScoreToReach();
    // Counts the shown score from what the label shows to the score.
    void UpdateScoreUI();
    // Back to the snapshot's score (the undo perk raises nothing itself).
    void UndoScore(const CurrentGameStatus& gs);
    void Undo(const CurrentGameStatus& gs);

private:
    platform::Subscription scoreUpdated_;
};

}  // namespace game
