#include "content/services/FairPlay.h"

#include <string>

#include "content/AssetDatabase.h"
#include "content/GameTheme.h"
#include "content/meta/ScreenPlacement.h"
#include "platform/assets/ChannelListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SortingOrders.h"
#include "services/CV_Fairplay.h"
#include "services/CV_FairplayUI.h"
#include "services/CV_InternetConnectionChecker.h"
#include "services/CanvasADS_Handler.h"

namespace content {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Vector2;

const Color kDim{0.0f, 0.0f, 0.0f, 0.75f};
const Color kPanelColor = GameTheme().panel;
const Color kInkColor = GameTheme().panelText;
const Color kWarnColor = GameTheme().warning;
const Color kButtonColor = GameTheme().neutral;
const Vector2 kMiddle{0.5f, 0.5f};

}  // namespace

void BuildFairPlayScreen(AssetDatabase& db, GameObject& screen) {
    screen.SetName(kFairPlayScreenName);
    screen.AddComponent<platform::Canvas>().SetSortingOrder(platform::SortingOrder::kFairPlayScreen);
    // The backdrop's button has no action: the taps stop there, so the game under it hears none.
    GameObject& backdrop = GameObject::Create("Backdrop", &screen.transform());
    AddRect(backdrop, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f}, Vector2{}, Vector2{});
    backdrop.AddComponent<platform::Image>().SetColor(kDim);
    backdrop.AddComponent<platform::Button>();

    GameObject& panel = GameObject::Create("Panel", &backdrop.transform());
    AddRect(panel, kMiddle, kMiddle, Vector2{500.0f, 360.0f}, Vector2{});
    panel.AddComponent<platform::Image>().SetColor(kPanelColor);
    AddLabel(panel, "Title", kFairPlayTitle, Vector2{460.0f, 50.0f}, Vector2{0.0f, 125.0f}, 32.0f, kInkColor);
    // The one line is too wide for the panel: it breaks after the first sentence.
    std::string text = kFairPlayText;
    text.replace(text.find(". ") + 1, 1, "\n");
    AddLabel(panel, "Text", text, Vector2{460.0f, 70.0f}, Vector2{0.0f, 50.0f}, 20.0f, kInkColor);

    GameObject& retry = GameObject::Create(kFairPlayRetryName, &panel.transform());
    AddRect(retry, kMiddle, kMiddle, Vector2{220.0f, 64.0f}, Vector2{0.0f, -50.0f});
    retry.AddComponent<platform::Image>().SetColor(kButtonColor);
    auto& button = retry.AddComponent<platform::Button>();
    AddLabel(retry, "Label", kFairPlayRetry, Vector2{200.0f, 50.0f}, Vector2{}, 28.0f, Color::white());

    GameObject& still = GameObject::Create(kFairPlayStillName, &panel.transform());
    AddRect(still, kMiddle, kMiddle, Vector2{460.0f, 40.0f}, Vector2{0.0f, -130.0f});
    auto& stillText = still.AddComponent<platform::Text>(kFairPlayStill);
    stillText.SetFontSize(22.0f);
    stillText.SetColor(kWarnColor);
    stillText.SetRaycastTarget(false);

    auto& ui = screen.AddComponent<cv::CV_FairplayUI>();
    ui.notActiveObjectsOnEnable.push_back(still.ref());
    ui.CV_ReloadAD = &db.services.CV_ReloadAD;
    button.onClick.AddListener(platform::Ref<cv::CV_FairplayUI>(ui),
                               &cv::CV_FairplayUI::CheckIfAdIsAvailable);

    // A retry that found no ad says so until the screen is shown again.
    auto& after = screen.AddComponent<platform::ChannelListener<>>();
    after.channel = &db.services.CV_Fairplay_ADNotAvailableAfterCheck;
    const platform::Ref<GameObject> stillRef = still.ref();
    after.response.AddListener(stillRef, [stillRef] {
        if (GameObject* s = stillRef.get()) {
            s->SetActive(true);
        }
    });
}

void RegisterFairPlay(AssetDatabase& db) {
    cv::CV_Fairplay::checkInternetConnection = &cv::CV_InternetConnectionChecker::CheckInternetConnection;
    ServicesAssets& services = db.services;
    services.fairplaySettings.templateUI = [&db](GameObject& screen) { BuildFairPlayScreen(db, screen); };
    platform::Resources::Register(
        std::string(cv::CanvasADS_Handler::kFairPlayResource), [&services](GameObject& o) {
            o.SetName(kFairPlayGateName);
            auto& gate = o.AddComponent<cv::CV_Fairplay>();
            gate.settings = &services.fairplaySettings;
            gate.CV_AdNotReady = &services.CV_AdNotReady;
            gate.CV_AD_Showed = &services.CV_AD_Showed;
            gate.CV_Fairplay_ADNotAvailableAfterCheck = &services.CV_Fairplay_ADNotAvailableAfterCheck;
        });
}

}  // namespace content
