/*
 * Keeps the level's score and target on screen. A level start zeroes the score, computes the
 * target and writes both labels at once; later score events start a tween that counts the label
 * from its current text to the score. Undo writes the stored score first and then takes the same
 * count path. The labels are found by tag and held as handles, so they are looked up again once a
 * scene load has destroyed them.
 */
#include "game/score/SO_ScoreManager.h"

#include <charconv>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/score/ScoreTarget.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/render/TextLabel.h"
#include "services/CV_Logs.h"

namespace game {
namespace {

platform::Ref<platform::TextLabel> LabelTagged(const platform::TextConstant* tag) {
    if (tag == nullptr) {
        return {};
    }
    platform::GameObject* object = platform::TagRegistry::FindFirst(*tag);
    if (object == nullptr) {
        return {};
    }
    return platform::Ref<platform::TextLabel>(object->GetComponentInChildren<platform::TextLabel>());
}

void Show(const platform::Ref<platform::TextLabel>& label, std::int32_t value) {
    if (platform::TextLabel* text = label.get()) {
        text->SetText(std::to_string(value));
    }
}

}  // namespace

SO_ScoreManager::~SO_ScoreManager() {
    // The tween's callbacks hold their own value and label handle, not this asset, so without this
    // the count could run on after it.
    scoreTween.Kill();
}

void SO_ScoreManager::OnLoad() {
    if (OnScoreUpdated != nullptr) {
        scoreUpdated_ = OnScoreUpdated->Register([this] { UpdateScoreUI(); });
    }
}

void SO_ScoreManager::OnUnload() {
    scoreUpdated_.Unregister();
}

void SO_ScoreManager::ResetScore() {
    Init();
}

void SO_ScoreManager::Init() {
    // The labels belong to the game scene; after a new load the old ones are gone.
    if (!scoreTXT) {
        scoreTXT = LabelTagged(TAG_score);
    }
    if (!scoreToReachTXT) {
        scoreToReachTXT = LabelTagged(TAG_scoreToReach);
    }
    // A count-up left over from the last level would overwrite the fresh "0".
    scoreTween.Kill();
    // The score and the target must both be set before the two Show calls below, which read them
    // back.
    protectedScore = 0;
    GetScoreToReach();
    Show(scoreTXT, protectedScore);
    Show(scoreToReachTXT, protectedScoreToReach);
}

void SO_ScoreManager::GetScoreToReach() {
    // An unassigned variable falls back to a neutral value: level 1, no initial score, no growth.
    const std::int32_t level = Currentlevel != nullptr ? Currentlevel->Value() : 1;
    const std::int32_t initial = initialScore != nullptr ? initialScore->Value() : 0;
    const double growth = growthFactor != nullptr ? growthFactor->Value() : 0.0;
    const std::int32_t target = ScoreToReachFor(level, initial, growth, maxScore);
    protectedScoreToReach = target;
    if (scoreToReach != nullptr) {
        scoreToReach->SetValue(target);
    }
    cv::CV_Logs::Log(" SCORE TO REACH = " + std::to_string(target),
                     "Score Manager : ", cv::CV_Logs::LOG_COLOR::MAGENTA);
}

void SO_ScoreManager::UpdateScoreUI() {
    platform::TextLabel* label = scoreTXT.get();
    const std::int32_t score = protectedScore;
    // Killed before the label check, so an old count stops even when there is no label to restart
    // it on.
    scoreTween.Kill();
    if (label == nullptr) {
        return;
    }
    // Only this asset writes the label, so it holds a decimal integer; anything else counts
    // from zero rather than failing.
    std::int32_t shown = 0;
    const std::string& text = label->text();
    // On a failed parse from_chars leaves the output untouched, so the zero set above stands.
    std::from_chars(text.data(), text.data() + text.size(), shown);
    // Taken in double, so two far apart 32-bit values cannot overflow. At 0.1 s per point, a label
    // at 40 and a score of 55 give 15 points and 1.5 s; counting down takes equally long.
    const double difference = std::abs(static_cast<double>(score) - static_cast<double>(shown));
    const float duration = static_cast<float>(scoreAnimationDurationBase * difference);
    // Shared by the getter and the setter, which both outlive this call inside the tween.
    auto current = std::make_shared<std::int32_t>(shown);
    platform::Ref<platform::TextLabel> target = scoreTXT;
    scoreTween = platform::Tween::To([current] { return *current; },
                                     [current, target](int value) {
                                         *current = value;
                                         Show(target, value);
                                     },
                                     score, duration)
                     .SetEase(platform::Ease::OutQuad)
                     .SetUpdate(platform::TimeKind::Real)
                     .SetOwner(&label->gameObject());
}

void SO_ScoreManager::UndoScore(const CurrentGameStatus& gs) {
    // Must precede the update, which takes its end value from the stored score.
    protectedScore = gs.CurrentScore();
    UpdateScoreUI();
}

void SO_ScoreManager::Undo(const CurrentGameStatus& gs) {
    UndoScore(gs);
}

}  // namespace game
