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

}  // namespace vora
