#include "mediation/VORA_Manager.h"

#include "mediation/MainThreadDispatcher.h"
#include "mediation/VORA_Loader.h"
#include "platform/core/GameObject.h"
#include "platform/timing/DelayedCall.h"

namespace vora {

void VORA_Manager::Awake() {
    if (Instance.get() != nullptr && Instance.get() != this) {
        platform::GameObject::Destroy(gameObject());
        return;
    }
    Instance = platform::Ref<VORA_Manager>(*this);
    platform::GameObject::DontDestroyOnLoad(gameObject());
}

void VORA_Manager::OnDestroy() {
    if (Instance.get() == this) {
        Instance.Reset();
    }
}

void VORA_Manager::ReloadAfterFail(VORA_SDKs sdk, VORA_Type type, float delay) {
    const platform::Ref<VORA_Manager> self(*this);
    MainThreadDispatcher::Enqueue([self, sdk, type, delay] {
        VORA_Manager* manager = self.get();
        if (manager == nullptr) {
            return;
        }
        platform::Delay(
            delay,
            [sdk, type] {
                MainThreadDispatcher::Enqueue([sdk, type] {
                    if (type == VORA_Type::INTERSTITIAL) {
                        VORA_Loader::LoadInterstitial(sdk);
                    } else if (type == VORA_Type::REWARDED_VIDEO) {
                        VORA_Loader::LoadRewardedVideo(sdk);
                    }
                });
            },
            platform::TimeKind::Real, manager);
    });
}

// Not written yet.
void VORA_Manager::OnEnable() {}
void VORA_Manager::Start() {}
void VORA_Manager::OnDisable() {}
void VORA_Manager::OnApplicationPause(bool) {}
void VORA_Manager::SetSDKs() {}
void VORA_Manager::SetBannerSdk() {}
void VORA_Manager::SetInterstitialSDKs() {}
void VORA_Manager::SetRewardedVideoSDKs() {}
void VORA_Manager::Save() {}
void VORA_Manager::Init() {}
void VORA_Manager::DestroyBanner() {}
void VORA_Manager::DestroyInterstitial() {}
void VORA_Manager::ShowMediationDebugger(const std::string&) {}
void VORA_Manager::ActivateDebugButtons() {}
std::vector<std::string> VORA_Manager::TestDevices() const {
    return {};
}
void VORA_Manager::CheckReferences() {}
void VORA_Manager::Load_Banner() {}
void VORA_Manager::Load_Interstital() {}
void VORA_Manager::Load_RewardedVideo() {}
void VORA_Manager::ShowBanner() {}
void VORA_Manager::HideBanner() {}
void VORA_Manager::ShowInterstitial(const std::string&) {}
void VORA_Manager::ShowRewardedVideo(const std::string&) {}
void VORA_Manager::Reload_Banner(float) {}
void VORA_Manager::Reload_Interstitial(float) {}
void VORA_Manager::Reload_RewardedVideo(float) {}
void VORA_Manager::CheckAdLoadedStatus(VORA_Type) {}
void VORA_Manager::OnRewardCompleted(const std::string&) {}
void VORA_Manager::CheckIfVideoWasSkipped() {}

}  // namespace vora
