#include "content/services/AdsBridge.h"

#include <string>

#include "content/AssetDatabase.h"
#include "content/meta/ScreenPlacement.h"
#include "mediation/Status.h"
#include "mediation/VORA_Manager.h"
#include "platform/assets/ChannelListener.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "services/AdsHandler.h"
#include "services/CanvasADS_Handler.h"

namespace content {
namespace {

using platform::GameObject;
using platform::Vector2;
using vora::VORA_Type;

constexpr const char* kBannerFrameName = "BannerFrame";

}  // namespace

void AddAdsBridge(AssetDatabase& db, GameObject& object, vora::VORA_Manager& manager) {
    auto& bridge = object.AddComponent<cv::AdsHandler>();
    bridge.Level = &db.meta.currentLevelIndex;
    bridge.LevelAdsActivation = &db.services.remote.LevelAdsActivation;
    bridge.REQUEST_NOADS = &db.meta.CV_ADS_RequestNOAds;
    bridge.REQUEST_ShowInterstitial = &db.meta.REQUEST_Interstitial;
    bridge.REQUEST_LOAD_FirstInterstitial = &db.services.REQUEST_LOAD_FirstInterstitial;
    bridge.REQUEST_RewardedVideoShow = &db.meta.perks.OnRequest_RV;
    bridge.CV_AdNotReady = &db.services.CV_AdNotReady;
    auto& canvas = object.AddComponent<cv::CanvasADS_Handler>();
    canvas.fairplayON = &db.services.remote.fairplayON;

    cv::AdsHandler* b = &bridge;
    cv::CanvasADS_Handler* c = &canvas;
    vora::VORA_Manager* m = &manager;
    const platform::Ref<cv::AdsHandler> ref(bridge);

    // The ad data is seeded as the bridge is created, before anything reads it.
    bridge.showCreated = true;
    bridge.onCreated.AddListener(ref, [b] { b->InitData(); });
    // The remote values are in (or could not come): the lists are parsed and the mediation starts.
    db.services.bridgeStart = db.services.remote.OnRemoteConfigCompleted.Register(
        std::function<void()>([b] { b->InitializeSDK(); }));
    // The fair-play gate reads the SDK lists the start has just parsed.
    const platform::Ref<cv::CanvasADS_Handler> canvasRef(canvas);
    db.services.fairPlayStart =
        db.services.remote.OnRemoteConfigCompleted.Register(std::function<void()>([canvasRef] {
            if (cv::CanvasADS_Handler* handler = canvasRef.get()) {
                handler->FairPlayInit();
            }
        }));
    // Never "03_Main" here: the first ads would rise over a loading screen.
    manager.UE_OnInitialized.AddListener(ref, [b] { b->LoadAdsForFirstTime(""); });
    manager.UE_FirstLoad_Banner.AddListener(ref, [b] { b->ShowBannerOnLoad(); });
    manager.UE_AdClosed.AddListener(ref, [b](VORA_Type type) {
        if (type == VORA_Type::INTERSTITIAL) {
            b->StartInterstitialShowCooldown();
        }
    });
    manager.UE_AdPaid.AddListener(ref, [b](vora::AdInfoPtr info, VORA_Type type) {
        b->SendImpressionEvent(info, type);
        b->SendShowGAEvent(info, type);
    });
    bridge.UE_SetUserUI.AddListener(ref, [c] { c->SetUserUI(); });
    bridge.UE_LoadeAds.AddListener(ref, [m, &db] {
        m->Load_Banner();
        m->Load_RewardedVideo();
        db.services.REQUEST_LOAD_FirstInterstitial.Raise();
    });

    // The mediation's answers to a rewarded request reach the game's channels.
    manager.UE_RewardVideoReward.AddListener(ref, [&db](const std::string& placement) {
        db.meta.perks.OnReward.Raise(placement);
        db.meta.perks.OnIncreaseVideoInSequenceCounter.Raise();
    });
    manager.UE_RewardedVideoSkipped.AddListener(
        ref, [&db](const std::string& placement) { db.meta.perks.OnRewardedVideoDismiss.Raise(placement); });
    manager.UE_RewardedVideoNotAvailable.AddListener(
        ref, [&db](const std::string& placement) { db.meta.perks.OnRewardedVideoDismiss.Raise(placement); });

    // The fair-play gate hears the interstitials that were wanted and missing, and those shown; its
    // screen's retry asks for an interstitial load.
    manager.UE_InterstitialNotAvailable.AddListener(
        ref, [&db] { db.services.CV_AdNotReady.Raise("interstitial"); });
    manager.UE_AdStarted.AddListener(ref, [&db](VORA_Type type, const std::string&) {
        if (type == VORA_Type::INTERSTITIAL) {
            db.services.CV_AD_Showed.Raise();
        }
    });
    auto& reload = object.AddComponent<platform::ChannelListener<std::string>>();
    reload.channel = &db.services.CV_ReloadAD;
    reload.response.AddListener(ref, [m](const std::string&) { m->Load_Interstital(); });
}

void BuildBannerFrame(GameObject& hud) {
    GameObject& frame = GameObject::Create(kBannerFrameName, &hud.transform());
    // A little taller than the strip, which the SDK draws over it: a rim shows above the banner.
    PlaceAt(frame, Vector2{270.0f, 27.0f}, Vector2{540.0f, 54.0f});
    auto& image = frame.AddComponent<platform::Image>();
    image.SetColor(platform::Color{0.10f, 0.11f, 0.14f, 1.0f});
    image.SetRaycastTarget(false);
    frame.SetActive(false);

    vora::VORA_Manager* manager = vora::VORA_Manager::Instance.get();
    cv::CanvasADS_Handler* canvas =
        manager ? manager->gameObject().GetComponent<cv::CanvasADS_Handler>() : nullptr;
    if (canvas == nullptr) {
        return;
    }
    const platform::Ref<GameObject> ref(frame);
    canvas->UE_AdsSet.AddListener(ref, [ref] {
        if (GameObject* f = ref.get()) {
            // After a purchase the interstitial list stays until the next start: only the banner decides.
            f->SetActive(vora::Status::bannerSDK != vora::VORA_SDKs::NONE);
        }
    });
    canvas->UE_NOAdsSet.AddListener(ref, [ref] {
        if (GameObject* f = ref.get()) {
            f->SetActive(false);
        }
    });
}

}  // namespace content
