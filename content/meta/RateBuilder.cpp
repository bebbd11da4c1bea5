#include "content/meta/RateBuilder.h"

#include <string>

#include "content/GameTheme.h"
#include "content/game/GameAssets.h"
#include "content/meta/MetaAssets.h"
#include "content/meta/ScreenPlacement.h"
#include "game/ui/PopupAnimationHandler.h"
#include "game/ui/RateManager.h"
#include "platform/assets/ChannelListener.h"
#include "platform/assets/SceneEvent.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Vector2;

// Above the level-end screens (30) and the store (35): the prompt comes up over whatever the
// game shows when the level is ready to play.
constexpr int kRateSortingOrder = 40;
const Vector2 kMiddle{0.5f, 0.5f};
const Color kDim{0.0f, 0.0f, 0.0f, 0.55f};
const Color kPanelColor = GameTheme().panel;
const Color kInkColor = GameTheme().panelText;
const Color kRateColor = GameTheme().primary;
const Color kSkipColor = GameTheme().secondary;
constexpr float kButtonFontSize = 28.0f;
constexpr int kStars = 5;
constexpr float kStarSize = 64.0f;
constexpr float kStarSpacing = 80.0f;

// Calls the response on every change of an integer variable while enabled.
class IntVariableListener : public platform::Component {
public:
    platform::IntVariable* variable = nullptr;
    platform::SceneEvent<> response;

    void OnEnable() override {
        if (variable != nullptr) {
            subscription_ = variable->OnValueChanged([this](const int&) { response.Invoke(); });
        }
    }
    void OnDisable() override { subscription_.Unregister(); }

private:
    platform::Subscription subscription_;
};

// Shows on activation: the backdrop fades in and the body pops in, on real time.
void AddAppearance(GameObject& root, GameObject& body) {
    auto& group = root.AddComponent<platform::CanvasGroup>();
    auto& popup = root.AddComponent<game::PopupAnimationHandler>();
    popup.canvasGroup = platform::Ref<platform::CanvasGroup>(group);
    popup.popupGO = body.ref();
    popup.durationAppear = 0.25f;
    popup.durationPopIn = 0.25f;
    popup.showActivated = true;
    const platform::Ref<game::PopupAnimationHandler> handler(popup);
    popup.onActivated.AddListener(handler, &game::PopupAnimationHandler::Animation_Appear);
}

}  // namespace

game::RateManager& BuildRatePrompt(MetaAssets& meta, GameAssets& game) {
    RateAssets& assets = meta.rate;
    GameObject& canvas = GameObject::Create("Canvas_Rate");
    canvas.AddComponent<platform::Canvas>().SetSortingOrder(kRateSortingOrder);

    // The backdrop covers the screen and its button has no action, so no tap reaches the board
    // while the prompt is up.
    GameObject& root = GameObject::Create("RatePrompt", &canvas.transform());
    AddRect(root, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f}, Vector2{}, Vector2{});
    root.AddComponent<platform::Image>().SetColor(kDim);
    root.AddComponent<platform::Button>();
    GameObject& body = GameObject::Create("Body", &root.transform());
    AddRect(body, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f}, Vector2{}, Vector2{});
    AddAppearance(root, body);

    GameObject& panel = GameObject::Create("Panel", &body.transform());
    AddRect(panel, kMiddle, kMiddle, Vector2{460.0f, 420.0f}, Vector2{});
    panel.AddComponent<platform::Image>().SetColor(kPanelColor);
    // Its text comes from the manager before the first frame.
    platform::Text& title =
        AddLabel(panel, "Title", "", Vector2{420.0f, 56.0f}, Vector2{0.0f, 150.0f}, 38.0f, kInkColor);

    auto& manager = canvas.AddComponent<game::RateManager>();
    manager.ShowRatePopup = &assets.ShowRatePopup;
    manager.HideRatePopUp = &assets.HideRatePopUp;
    manager.SetUserUI = &assets.SetUserUI;
    manager.ratePanel = &assets.ratePanel;
    manager.starsRate = &assets.starsRate;
    manager.minRequiredStars = &assets.minRequiredStars;
    manager.currentLevel = &game.CurrentLevel;
    manager.levelsIndexWhereToShowRate = &assets.levelsIndexWhereToShowRate;
    manager.starON = assets.starON;
    manager.starOFF = assets.starOFF;
    manager.title = platform::Ref<platform::TextLabel>(title);
    manager.ratepanelGO = root.ref();
    const platform::Ref<game::RateManager> rate(manager);

    for (int i = 0; i < kStars; ++i) {
        GameObject& star = GameObject::Create("Star" + std::to_string(i + 1), &panel.transform());
        AddRect(star, kMiddle, kMiddle, Vector2{kStarSize, kStarSize},
                Vector2{kStarSpacing * static_cast<float>(i - kStars / 2), 40.0f});
        auto& image = star.AddComponent<platform::Image>(assets.starOFF);
        star.AddComponent<platform::Button>().onClick.AddListener(
            [&assets, stars = i + 1] { assets.starsRate.SetValue(stars); });
        manager.starsImage.emplace_back(image);
    }
    GameObject& rateButton = AddTextButton(panel, "ButtonRate", "Rate", Vector2{300.0f, 64.0f},
                                           Vector2{0.0f, -70.0f}, kRateColor, kButtonFontSize);
    manager.rateBT = platform::Ref<platform::Button>(*rateButton.GetComponent<platform::Button>());
    rateButton.GetComponent<platform::Button>()->onClick.AddListener(rate, &game::RateManager::Rate);
    GameObject& skipButton = AddTextButton(panel, "ButtonNotNow", "Not now", Vector2{300.0f, 56.0f},
                                           Vector2{0.0f, -150.0f}, kSkipColor, kButtonFontSize);
    skipButton.GetComponent<platform::Button>()->onClick.AddListener(rate, &game::RateManager::SkipPressed);

    auto& stars = canvas.AddComponent<IntVariableListener>();
    stars.variable = &assets.starsRate;
    stars.response.AddListener(rate, &game::RateManager::OnStarRateChange);

    // Showing switches the prompt on (it fades and pops in); hiding switches it off at once, the
    // manager having waited its moment already.
    auto& show = canvas.AddComponent<platform::ChannelListener<>>();
    show.channel = &assets.ShowRatePopup;
    show.response.AddListener([prompt = root.ref()] {
        if (GameObject* p = prompt.get()) {
            p->SetActive(true);
        }
    });
    auto& hide = canvas.AddComponent<platform::ChannelListener<>>();
    hide.channel = &assets.HideRatePopUp;
    hide.response.AddListener([prompt = root.ref()] {
        if (GameObject* p = prompt.get()) {
            p->SetActive(false);
        }
    });

    root.SetActive(false);
    return manager;
}

}  // namespace content
