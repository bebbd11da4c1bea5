/*
 * Puts the ad manager on a given object, gives the player data its two hooks for the no-ads state,
 * and can add a panel of test buttons. BuildMediationManager comes first, since the panel needs
 * the manager it returns. The hooks look at static mediation state each time they are called, so
 * they do not depend on which manager was built. The panel's first buttons act through a script on
 * its own canvas, the last two on the manager directly.
 */
#include "content/mediation/MediationBuilder.h"

#include <memory>
#include <optional>
#include <string>

#include "content/meta/ScreenPlacement.h"
#include "game/meta/AdsRemoval.h"
#include "game/meta/SO_DataManager.h"
#include "mediation/AdDataManager.h"
#include "mediation/IDs.h"
#include "mediation/Status.h"
#include "mediation/TestingScript.h"
#include "mediation/VORA_Manager.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Settings;
using platform::Vector2;

// Both settings are off by default. Each is read once, while its object is being built, so a later
// change does not alter what already stands.
constexpr const char* kDebugNetworks = "mediation.debugNetworksON";
constexpr const char* kTestPanel = "mediation.testPanel";

void RegisterSettings() {
    Settings::RegisterDefault(kDebugNetworks, false);
    Settings::RegisterDefault(kTestPanel, false);
}

// The player data's no-ads request, passed to the live manager (nothing while there is none).
class ManagerAdsRemoval final : public game::AdsRemoval {
public:
    // The instance is looked up on every call and never kept, so this object may outlive a
    // manager.
    void DestroyBanner() override {
        if (vora::VORA_Manager* manager = vora::VORA_Manager::Instance.get()) {
            manager->DestroyBanner();
        }
    }
    void DestroyInterstitial() override {
        if (vora::VORA_Manager* manager = vora::VORA_Manager::Instance.get()) {
            manager->DestroyInterstitial();
        }
    }
};

// Blank text counts as no SDK: "" and " \n" give false, while " x" gives true.
bool Listed(const std::string& sdks) {
    return sdks.find_first_not_of(" \t\r\n") != std::string::npos;
}

// Until the mediation has read its lists (on a first run that is after the remote values, a few
// seconds in) the status says no ads while the ad data still lists the SDKs it will start on: a pack
// bought then must empty those too, or the ads it removes come back at the start and in every later run.
bool AdsStillOn() {
    // One source out of the three is enough. The interstitial list and the ad data may both be
    // unset, so each is tested before it is read.
    const bool banner = vora::Status::bannerSDK != vora::VORA_SDKs::NONE;
    const bool interstitials = vora::Status::interstitialSDKs && !vora::Status::interstitialSDKs->empty();
    const auto& data = vora::AdDataManager::adData;
    const bool listed = data && (Listed(data->BannerSDK) || Listed(data->InterstitialSDK));
    return banner || interstitials || listed;
}

// Rows count downwards from 0: row 0 is placed at (83, 900) and each next one 40 lower, which
// leaves a gap of 6 between buttons, so row 6 is at y 660.
GameObject& AddPanelButton(GameObject& parent, const char* name, const char* caption, int row) {
    constexpr float kWidth = 150.0f;
    constexpr float kHeight = 34.0f;
    GameObject& button = GameObject::Create(name, &parent.transform());
    PlaceAt(button,
            Vector2{8.0f + kWidth / 2.0f, 960.0f - 60.0f - static_cast<float>(row) * (kHeight + 6.0f)},
            Vector2{kWidth, kHeight});
    button.AddComponent<platform::Image>().SetColor(platform::Color{0.15f, 0.15f, 0.18f, 0.85f});
    button.AddComponent<platform::Button>();
    GameObject& label = GameObject::Create("Label", &button.transform());
    auto& rect = label.AddComponent<platform::RectTransform>();
    rect.SetAnchors(Vector2{0.0f, 0.0f}, Vector2{1.0f, 1.0f});
    auto& text = label.AddComponent<platform::Text>(caption);
    text.SetFontSize(16.0f);
    text.SetColor(platform::Color::white());
    // The label covers the whole button, so it must not catch the taps meant for it.
    text.SetRaycastTarget(false);
    return button;
}

}  // namespace

vora::VORA_Manager& BuildMediationManager(GameObject& object, game::SO_DataManager& dataManager) {
    // The defaults must be in place before the settings are read below.
    RegisterSettings();
    auto& manager = object.AddComponent<vora::VORA_Manager>();
    manager.delayReward = 0.3f;
    manager.delayCheckSkippedVideo = 1.0f;
    manager.bannerPosition = "bottom";
    manager.debugNetworksON = Settings::GetBool(kDebugNetworks, false);
    manager.Ids = std::make_shared<const vora::VORA_IDsConfig>(vora::VORA_IDsConfig::FromSettings());

    // Static because the data manager keeps a plain pointer to it after this function returns. It
    // holds no state, so repeated builds can share it.
    static ManagerAdsRemoval adsRemoval;
    dataManager.adsRemoval = &adsRemoval;
    dataManager.adsStillOn = &AdsStillOn;

    vora::VORA_Manager* self = &manager;
    const platform::Ref<vora::VORA_Manager> ref(manager);
    manager.UE_FirstFrame.AddListener(ref, [self] {
        self->CheckReferences();
        self->ActivateDebugButtons();
    });
    // The no-ads state reaches the status at once: the banner goes now; the interstitial list keeps
    // its SDKs until the next start.
    manager.UE_DestroyBanner.AddListener(ref, [self] { self->SetBannerSdk(); });
    manager.UE_Destroy_Interstitial.AddListener(ref, [self] { self->SetInterstitialSDKs(); });
    return manager;
}

void BuildMediationTestPanel(vora::VORA_Manager& manager) {
    // With the setting off no canvas is made, and the manager's two debug button references are
    // left as they were.
    if (!Settings::GetBool(kTestPanel, false)) {
        return;
    }
    GameObject& root = GameObject::Create("Canvas_MediationTest");
    // Over the game's screens, under the diagnostics.
    root.AddComponent<platform::Canvas>().SetSortingOrder(90);
    auto& panel = root.AddComponent<vora::TestingScript>();
    // The script sits on the canvas that is the buttons' parent and goes away together with them,
    // so the handlers can capture a plain pointer.
    vora::TestingScript* script = &panel;
    const platform::Ref<vora::TestingScript> ref(panel);
    AddPanelButton(root, "InitData", "Init ad data", 0)
        .GetComponent<platform::Button>()
        ->onClick.AddListener(ref, [script] { script->InitializeVORAData(); });
    AddPanelButton(root, "NoBanner", "Clear banner", 1)
        .GetComponent<platform::Button>()
        ->onClick.AddListener(ref, [script] { script->DestroyBanner(); });
    AddPanelButton(root, "NoInterstitial", "Clear interstitial", 2)
        .GetComponent<platform::Button>()
        ->onClick.AddListener(ref, [script] { script->DestroyInterstitial(); });
    AddPanelButton(root, "ShowBanner", "Show banner", 3)
        .GetComponent<platform::Button>()
        ->onClick.AddListener(ref, [script] { script->ShowBannerOnLoad(true); });
    AddPanelButton(root, "HideBanner", "Hide banner", 4)
        .GetComponent<platform::Button>()
        ->onClick.AddListener(ref, [script] { script->HideBanner(); });

    const platform::Ref<vora::VORA_Manager> managerRef(manager);
    GameObject& max = AddPanelButton(root, "DebuggerMax", "MAX debugger", 5);
    // The manager lives on another object and may be gone before the panel, so this handler
    // resolves the reference at each click and does nothing if it is empty.
    max.GetComponent<platform::Button>()->onClick.AddListener(managerRef, [managerRef] {
        if (vora::VORA_Manager* m = managerRef.get()) {
            m->ShowMediationDebugger("max");
        }
    });
    GameObject& levelPlay = AddPanelButton(root, "DebuggerLevelPlay", "LevelPlay suite", 6);
    levelPlay.GetComponent<platform::Button>()->onClick.AddListener(managerRef, [managerRef] {
        if (vora::VORA_Manager* m = managerRef.get()) {
            m->ShowMediationDebugger("levelplay");
        }
    });
    manager.debugButtonMax = platform::Ref<GameObject>(max);
    manager.debugButtonLevelPlay = platform::Ref<GameObject>(levelPlay);
    // The first-frame handler makes this call too; repeating it here covers a panel built after
    // that frame, whose buttons were not yet assigned then.
    manager.ActivateDebugButtons();
}

}  // namespace content
