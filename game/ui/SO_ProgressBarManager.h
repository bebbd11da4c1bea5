#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/TextConstant.h"
#include "platform/core/GameObject.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/timing/Tween.h"

namespace platform {
class Image;
class TextLabel;
}  // namespace platform

namespace game {

// The progress bar: how far the score has come towards the level's target. Labels the bar with
// level numbers, fills it at 0.1 s per point as the score changes, marks the goal on a win and
// empties it on a loss. Also owns the rule that groups levels in steps of three.
class SO_ProgressBarManager {
public:
    static constexpr std::int32_t LevelsPerStep = 3;

    SO_ProgressBarManager() = default;
    ~SO_ProgressBarManager();
    SO_ProgressBarManager(const SO_ProgressBarManager&) = delete;
    SO_ProgressBarManager& operator=(const SO_ProgressBarManager&) = delete;

    platform::IntVariable* currentLevel = nullptr;
    const platform::TextConstant* tagProgress = nullptr;
    std::vector<platform::Ref<platform::TextLabel>> levelTXTS;
    platform::Ref<platform::GameObject> progressbar;
    std::shared_ptr<platform::Material> textYellow;
    std::shared_ptr<platform::Material> textWhite;
    // Entry 0 during play, entry 1 after a win.
    std::vector<std::shared_ptr<const platform::Sprite>> dotGoalSprites;
    const platform::TextConstant* TAG_dotGoal = nullptr;
    const platform::TextConstant* TAG_fillBar = nullptr;
    platform::Ref<platform::Image> dotGoalImage;
    platform::Ref<platform::Image> filler;
    platform::Ref<platform::TextLabel> textGoal;
    platform::Tween tweenFill;
    // Fill per point of score: 1 / target.
    float fillSinglePoint = 0.0f;
    platform::VoidEventChannel* OnScoreUpdated = nullptr;

    // The asset's load and unload: following the score.
    void OnLoad();
    void OnUnload();

    // Load phase of the game scene: finds the bar's parts.
    void LoadBar();
    // A level's start, after the score manager's reset: empty bar, level labels, play look.
    void SetProgressBarStart();
    // Moves the fill towards the score at 0.1 s per point of difference.
    void UpdateBar();
    void Undo() { UpdateBar(); }
    // The goal label and dot take their reached look.
    void SetProgressWin();
    // The bar empties in 0.3 s.
    void SetProgressLose();

    // (Current level - 1) remainder 3.
    int GetStepFromLevel() const;
    // step = (level - 1) remainder 3; true when it is the last step of its group.
    static bool IsLastStep(int level, int& step);

private:
    int Level() const { return currentLevel != nullptr ? currentLevel->Value() : 1; }
    void SetGoalLook(const std::shared_ptr<platform::Material>& font, size_t sprite);

    platform::Subscription scoreUpdated_;
};

}  // namespace game
