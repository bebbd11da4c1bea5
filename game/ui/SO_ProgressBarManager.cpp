/*
 * Turns the score into an animated fill of a UI image. LoadBar finds the image, dot and labels by
 * tag, and until it has run the other methods skip the parts they lack. SetProgressBarStart then
 * empties the bar and works out the fill per point, which UpdateBar multiplies by the score on
 * each score event. The moves share tweenFill, so each one kills the running tween before it
 * starts its own.
 */
#include "game/ui/SO_ProgressBarManager.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "game/score/SO_ScoreManager.h"
#include "platform/assets/Tag.h"
#include "platform/core/Transform.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

namespace game {
namespace {
constexpr float kSecondsPerPoint = 0.1f;
constexpr float kEmptyDuration = 0.3f;
// The child of the bar that holds the level labels.
constexpr int kLabelsChild = 2;

int Target() {
    return static_cast<std::int32_t>(SO_ScoreManager::protectedScoreToReach);
}
int Score() {
    return static_cast<std::int32_t>(SO_ScoreManager::protectedScore);
}
}  // namespace

SO_ProgressBarManager::~SO_ProgressBarManager() {
    tweenFill.Kill();
}

void SO_ProgressBarManager::OnLoad() {
    if (OnScoreUpdated != nullptr) {
        scoreUpdated_ = OnScoreUpdated->Register([this] { UpdateBar(); });
    }
}

void SO_ProgressBarManager::OnUnload() {
    scoreUpdated_.Unregister();
}

void SO_ProgressBarManager::LoadBar() {
    const auto imageTagged = [](const platform::TextConstant* tag) {
        platform::GameObject* object = tag != nullptr ? platform::TagRegistry::FindFirst(*tag) : nullptr;
        return platform::Ref<platform::Image>(object != nullptr ? object->GetComponent<platform::Image>()
                                                                : nullptr);
    };
    filler = imageTagged(TAG_fillBar);
    dotGoalImage = imageTagged(TAG_dotGoal);
    progressbar = tagProgress != nullptr
                      ? platform::Ref<platform::GameObject>(platform::TagRegistry::FindFirst(*tagProgress))
                      : platform::Ref<platform::GameObject>();
    levelTXTS.clear();
    textGoal.Reset();
    platform::GameObject* bar = progressbar.get();
    // The labels are the child at index 2, so a bar with two children or fewer has none. The fill
    // still works then, as it is found by its own tag.
    if (bar == nullptr || bar->transform().childCount() <= kLabelsChild) {
        return;
    }
    for (platform::TextLabel* label : bar->transform()
                                          .GetChild(kLabelsChild)
                                          .gameObject()
                                          .GetComponentsInChildren<platform::TextLabel>(false)) {
        levelTXTS.emplace_back(label);
    }
    // SetProgressBarStart writes the current level plus the index into each label, so at level 7
    // they read 7, 8, 9 and the goal is the 8.
    if (levelTXTS.size() > 1) {
        textGoal = levelTXTS[1];
    }
}

void SO_ProgressBarManager::SetProgressBarStart() {
    tweenFill.Kill();
    if (platform::Image* fill = filler.get()) {
        fill->SetFillAmount(0.0f);
    }
    // The target must be set before this runs: fillSinglePoint is not worked out again until the
    // next start.
    const int target = Target();
    // A target of 0 (or less) is reached before the first point: the bar counts it as full
    // instead of dividing by it.
    fillSinglePoint = target > 0 ? 1.0f / static_cast<float>(target) : 0.0f;
    for (size_t i = 0; i < levelTXTS.size(); ++i) {
        if (platform::TextLabel* label = levelTXTS[i].get()) {
            label->SetText(std::to_string(static_cast<long long>(Level()) + static_cast<long long>(i)));
        }
    }
    SetGoalLook(textWhite, 0);
}

void SO_ProgressBarManager::UpdateBar() {
    tweenFill.Kill();
    platform::Image* fill = filler.get();
    if (fill == nullptr) {
        return;  // the bar of this scene has not been found (yet)
    }
    const int target = Target();
    const int score = Score();
    // The points the bar shows now, in single precision and truncated, as the bar was filled.
    const int shown = static_cast<int>(fill->fillAmount() * static_cast<float>(target));
    // With a target of 20 and a score of 5, the fill goes to 0.05 * 5 = 0.25, in 0.5 s from an
    // empty bar. A score above the target stops at a full bar.
    const float to = target > 0 ? std::fmin(fillSinglePoint * static_cast<float>(score), 1.0f) : 1.0f;
    const float duration =
        static_cast<float>(std::llabs(static_cast<long long>(score) - shown)) * kSecondsPerPoint;
    tweenFill = platform::TweenFillAmount(*fill, to, duration).SetEase(platform::Ease::Linear);
}

void SO_ProgressBarManager::SetProgressWin() {
    SetGoalLook(textYellow, 1);
}

void SO_ProgressBarManager::SetProgressLose() {
    tweenFill.Kill();
    if (platform::Image* fill = filler.get()) {
        tweenFill = platform::TweenFillAmount(*fill, 0.0f, kEmptyDuration);
    }
}

void SO_ProgressBarManager::SetGoalLook(const std::shared_ptr<platform::Material>& font, size_t sprite) {
    if (platform::TextLabel* goal = textGoal.get()) {
        goal->SetFontSharedMaterial(font);
    }
    // An index past the end of the sprite list leaves the dot as it is.
    if (platform::Image* dot = dotGoalImage.get()) {
        if (sprite < dotGoalSprites.size()) {
            dot->SetSprite(dotGoalSprites[sprite]);
        }
    }
}

int SO_ProgressBarManager::GetStepFromLevel() const {
    return (Level() - 1) % LevelsPerStep;
}

// Writes step whatever the answer: level 6 gives 5 % 3 = 2 and true, level 7 gives 0 and false.
// The 2 depends on LevelsPerStep being 3, so change them together.
bool SO_ProgressBarManager::IsLastStep(int level, int& step) {
    step = (level - 1) % LevelsPerStep;
    return step == 2;
}

}  // namespace game
