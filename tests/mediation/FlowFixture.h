#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mediation/AdDataManager.h"
#include "mediation/AdPriorityManager.h"
#include "mediation/IDs.h"
#include "mediation/Status.h"
#include "mediation/VORA_Manager.h"
#include "platform/input/Input.h"
#include "platform/input/InputAction.h"
#include "platform/render/Screen.h"
#include "platform/sdk/ads/AdScript.h"
#include "platform/sdk/ads/OnScreenAds.h"
#include "platform/sdk/ads/SdkScreens.h"
#include "platform/sdk/levelplay/LevelPlay.h"
#include "platform/sdk/max/MaxSdk.h"
#include "tests/mediation/PackageFixture.h"

namespace vora::test {

// The record's texts and numbers the mediation starts from.
struct StartRecord {
    std::string banner = "max";
    std::string interstitials = "max,levelplay";
    std::string rewarded = "max,levelplay";
    std::string sdks = "max,levelplay";
    float interstitialCooldown = 30.0f;
    float rewardedCooldown = 3.0f;
    float bufferCheckInterval = 1800.0f;
};

// The whole mediation as the program starts it: the manager with its ids and its start-up bindings, a
// record, the SDK lists, Init; both simulated SDKs answer on their threads. Every scene event the game
// hears is noted in `scene`, and the game's own tap action counts what reaches it.
class FlowFixture : public PackageFixture {
protected:
    void SetUp() override {
        PackageFixture::SetUp();
        actions_ = platform::InputActionAsset::CreateDefault();
        touch_ = actions_->FindAction(platform::InputActionAsset::kTouchAction);
        touch_->Enable();
        gameTaps = 0;
        touch_->started.AddListener([this](const platform::InputAction::CallbackContext&) { ++gameTaps; });
    }

    VORA_Manager& Started(const StartRecord& r = {}) {
        VORA_Manager& m = Manager();
        m.Ids = std::make_shared<const VORA_IDsConfig>(VORA_IDsConfig::FromSettings());
        BindStartUp(m);
        AdDataManager::Initialize(0, 0, 0.0f, std::nullopt, r.banner, r.interstitials, r.rewarded, r.sdks,
                                  r.interstitialCooldown, r.rewardedCooldown, r.bufferCheckInterval);
        m.SetSDKs();
        m.SetBannerSdk();
        m.SetInterstitialSDKs();
        m.SetRewardedVideoSDKs();
        m.Save();
        m.Init();
        return m;
    }

    // The bindings the program's content makes, and the game's ears on the rest.
    void BindStartUp(VORA_Manager& m) {
        VORA_Manager* self = &m;
        m.UE_DestroyBanner.AddListener([self] { self->SetBannerSdk(); });
        m.UE_Destroy_Interstitial.AddListener([self] { self->SetInterstitialSDKs(); });
        m.UE_OnInitialized.AddListener([self] {
            self->Load_Banner();
            self->Load_Interstital();
            self->Load_RewardedVideo();
        });
        m.UE_FirstLoad_Banner.AddListener([self] {
            if (Status::bannerSDK == VORA_SDKs::MAX) {
                self->ShowBanner();
            }
        });
        auto* log = &scene;
        m.UE_InterstitialNotAvailable.AddListener([log] { log->Note("interstitial not available"); });
        m.UE_RewardedVideoNotAvailable.AddListener(
            [log](const std::string& p) { log->Note("rewarded not available " + p); });
        m.UE_RewardVideoReward.AddListener([log](const std::string& p) { log->Note("reward " + p); });
        m.UE_RewardedVideoSkipped.AddListener([log](const std::string& p) { log->Note("skipped " + p); });
    }

    // Frames of an exactly representable length, short enough that a countdown of 0.1 s steps ends
    // within 2% of its length.
    void Run(double seconds, double delta = 1.0 / 128.0) {
        StepFrames(static_cast<int>(std::lround(seconds / delta)), delta);
    }

    // A tap at a point of the drawing surface (y down), queued as the window's front end queues it (y up).
    static void TapAt(float x, float yDown) {
        platform::Input::QueueTap({x, static_cast<float>(platform::Screen::height()) - yDown},
                                  platform::PointerSource::Touch);
    }
    static platform::sdk::SdkScreenLayout Layout() {
        return platform::sdk::SdkScreenLayout(platform::Screen::width(), platform::Screen::height());
    }
    static void TapCloseButton() {
        const auto box = Layout().closeButton();
        TapAt(box.centreX(), box.centreY());
    }
    static void TapMiddle() { TapAt(Layout().width() / 2.0f, Layout().height() / 2.0f); }

    static std::string CardSdk() {
        const auto card = platform::sdk::OnScreenAds::FullScreen();
        return card ? card->sdk() : std::string();
    }
    static std::size_t Buffered(VORA_Type type) {
        const auto& buffer = type == VORA_Type::INTERSTITIAL ? AdPriorityManager::loaded_interstitials
                                                             : AdPriorityManager::loaded_rewardedVideos;
        return buffer ? buffer->size() : 0u;
    }
    // SDK events whose call name contains `part`.
    static int SdkEventsContaining(const std::string& sdk, const std::string& part) {
        int n = 0;
        for (const auto& e : platform::sdk::EventLog::Events(sdk)) {
            n += e.call.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    int gameTaps = 0;

private:
    std::shared_ptr<platform::InputActionAsset> actions_;
    platform::InputAction* touch_ = nullptr;
};

}  // namespace vora::test
