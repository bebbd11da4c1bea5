#include "content/services/Connectivity.h"

#include "content/AssetDatabase.h"
#include "content/GameTheme.h"
#include "content/meta/ScreenPlacement.h"
#include "platform/assets/ChannelListener.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SortingOrders.h"
#include "services/CV_InternetConnectionChecker.h"
#include "services/InternetCheckerScreen.h"

namespace content {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Vector2;

const Color kDim{0.0f, 0.0f, 0.0f, 0.65f};
const Color kPanelColor = GameTheme().panel;
const Color kInkColor = GameTheme().panelText;
const Vector2 kMiddle{0.5f, 0.5f};

// The popup's root canvas: a dim backdrop over the whole screen whose button has no action (the taps
// stop there), and a panel with the two lines.
GameObject& BuildNoInternetPopup(GameObject& parent) {
    GameObject& popup = GameObject::Create(kNoInternetPopupName, &parent.transform());
    popup.AddComponent<platform::Canvas>().SetSortingOrder(platform::SortingOrder::kNoInternetPopup);
    GameObject& backdrop = GameObject::Create("Backdrop", &popup.transform());
    AddRect(backdrop, Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f}, Vector2{}, Vector2{});
    backdrop.AddComponent<platform::Image>().SetColor(kDim);
    backdrop.AddComponent<platform::Button>();

    GameObject& panel = GameObject::Create("Panel", &backdrop.transform());
    AddRect(panel, kMiddle, kMiddle, Vector2{480.0f, 220.0f}, Vector2{});
    panel.AddComponent<platform::Image>().SetColor(kPanelColor);
    AddLabel(panel, "Title", kNoInternetTitle, Vector2{440.0f, 50.0f}, Vector2{0.0f, 40.0f}, 32.0f,
             kInkColor);
    AddLabel(panel, "Text", kNoInternetText, Vector2{440.0f, 40.0f}, Vector2{0.0f, -30.0f}, 22.0f, kInkColor);
    return popup;
}

// Switches the popup on a channel's raise, for as long as the connectivity object lives.
void SwitchOn(GameObject& object, platform::VoidEventChannel& channel, GameObject& popup, bool show) {
    auto& listener = object.AddComponent<platform::ChannelListener<>>();
    listener.channel = &channel;
    const platform::Ref<GameObject> target = popup.ref();
    listener.response.AddListener(target, [target, show] {
        if (GameObject* p = target.get()) {
            p->SetActive(show);
        }
    });
}

}  // namespace

GameObject& MakeConnectivity(AssetDatabase& db) {
    ServicesAssets& services = db.services;
    // A ping that takes longer than this counts as offline.
    cv::CV_InternetConnectionChecker::timeout = 2.0f;

    GameObject& object = GameObject::Create(kConnectivityObjectName);
    GameObject::DontDestroyOnLoad(object);
    platform::BuildScope scope;
    GameObject& popup = BuildNoInternetPopup(object);
    popup.SetActive(false);

    auto& screen = object.AddComponent<cv::InternetCheckerScreen>();
    screen.timeLong = 5.0f;
    screen.timeShort = 1.0f;
    screen.popup = popup.ref();
    screen.ToggleInternetMissingScreen = &services.ToggleInternetMissingScreen;

    // Every poll: ShowOrHide raises Show or Hide only when the popup does not match its result.
    auto& toggle = object.AddComponent<platform::ChannelListener<>>();
    toggle.channel = &services.ToggleInternetMissingScreen;
    cv::ShowOrHide* action = &services.internetShowOrHide;
    toggle.response.AddListener(platform::Ref<GameObject>(object), [action] { action->Call(); });
    SwitchOn(object, services.ShowInternetMissingScreen, popup, true);
    SwitchOn(object, services.HideInternetMissingScreen, popup, false);
    return object;
}

}  // namespace content
