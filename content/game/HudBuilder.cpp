#include "content/game/HudBuilder.h"

#include "content/game/GameAssets.h"
#include "platform/assets/Tag.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {
namespace {

using platform::GameObject;

// The top row of the HUD, centred 32 px below the screen's top edge: score and target left of
// the middle, the coupon counter at the right edge (placed with the player data).
constexpr float kTopRowY = -32.0f;

// x is the label's centre relative to the screen's middle.
void AddHudLabel(GameObject& canvas, const char* name, const platform::TextConstant& tag, float x) {
    GameObject& label = GameObject::Create(name, &canvas.transform());
    auto& rect = label.AddComponent<platform::RectTransform>();
    rect.SetAnchors(platform::Vector2{0.5f, 1.0f}, platform::Vector2{0.5f, 1.0f});
    rect.SetSizeDelta(platform::Vector2{140.0f, 52.0f});
    rect.SetAnchoredPosition(platform::Vector2{x, kTopRowY});
    label.AddComponent<platform::Text>("0").SetFontSize(36.0f);
    label.AddComponent<platform::Tag>(tag);
}

platform::RectTransform& AddRect(GameObject& object, platform::Vector2 anchorMin, platform::Vector2 anchorMax,
                                 platform::Vector2 size, platform::Vector2 position) {
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

// The level's progress, under the score labels: the bar's children are, in this order, the
// background, the fill and the labels' holder (current level, goal level), which is where the
// progress bar looks for them. It only shows; none of it takes a tap.
void BuildProgressBar(GameAssets& assets, GameObject& canvas) {
    const platform::Vector2 top{0.5f, 1.0f};
    const platform::Vector2 stretchMin{0.0f, 0.0f}, stretchMax{1.0f, 1.0f};
    GameObject& bar = GameObject::Create("ProgressBar", &canvas.transform());
    AddRect(bar, top, top, platform::Vector2{360.0f, 24.0f}, platform::Vector2{0.0f, -112.0f});
    bar.AddComponent<platform::Tag>(assets.tagProgress);

    GameObject& background = GameObject::Create("Background", &bar.transform());
    AddRect(background, stretchMin, stretchMax, platform::Vector2{}, platform::Vector2{});
    auto& backImage = background.AddComponent<platform::Image>();
    backImage.SetColor(platform::Color{0.2f, 0.2f, 0.25f, 1.0f});
    backImage.SetRaycastTarget(false);

    GameObject& fill = GameObject::Create("Fill", &bar.transform());
    AddRect(fill, stretchMin, stretchMax, platform::Vector2{}, platform::Vector2{});
    auto& fillImage = fill.AddComponent<platform::Image>();
    fillImage.SetType(platform::Image::Type::Filled);
    fillImage.SetFillMethod(platform::Image::FillMethod::Horizontal);
    fillImage.SetFillOrigin(0);
    fillImage.SetFillAmount(0.0f);
    fillImage.SetColor(platform::Color{0.45f, 0.9f, 0.45f, 1.0f});
    fillImage.SetRaycastTarget(false);
    fill.AddComponent<platform::Tag>(assets.TAG_fillBar);

    GameObject& labels = GameObject::Create("Levels", &bar.transform());
    AddRect(labels, stretchMin, stretchMax, platform::Vector2{}, platform::Vector2{});
    const float labelX[] = {-200.0f, 200.0f};
    const char* const labelNames[] = {"LevelCurrent", "LevelGoal"};
    for (int i = 0; i < 2; ++i) {
        GameObject& label = GameObject::Create(labelNames[i], &labels.transform());
        AddRect(label, platform::Vector2{0.5f, 0.5f}, platform::Vector2{0.5f, 0.5f},
                platform::Vector2{40.0f, 30.0f}, platform::Vector2{labelX[i], 0.0f});
        auto& text = label.AddComponent<platform::Text>("1");
        // Three digits fit the 40 px box at this size.
        text.SetFontSize(20.0f);
        text.SetFontSharedMaterial(assets.textWhite);
        text.SetRaycastTarget(false);
    }

    GameObject& dot = GameObject::Create("DotGoal", &canvas.transform());
    // Beside the goal label (40 wide at x = 200), not over it.
    AddRect(dot, top, top, platform::Vector2{28.0f, 28.0f}, platform::Vector2{240.0f, -112.0f});
    auto& dotImage = dot.AddComponent<platform::Image>(assets.dotGoalPlay);
    dotImage.SetRaycastTarget(false);
    dot.AddComponent<platform::Tag>(assets.TAG_dotGoal);
}

}  // namespace

GameObject& BuildHud(GameAssets& assets) {
    GameObject& canvas = GameObject::Create("Canvas_HUD");
    canvas.AddComponent<platform::Canvas>();
    // Centred at x 195 and 335 of the 540 px screen.
    AddHudLabel(canvas, "ScoreLabel", assets.TAG_score, -75.0f);
    AddHudLabel(canvas, "ScoreToReachLabel", assets.TAG_scoreToReach, 65.0f);
    BuildProgressBar(assets, canvas);
    return canvas;
}

}  // namespace content
