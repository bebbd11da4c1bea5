#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mediation/IDs.h"
#include "mediation/VORA_AdInfo.h"
#include "mediation/VORA_Enums.h"
#include "platform/assets/SceneEvent.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/ResetRegistry.h"
#include "platform/timing/Routine.h"

namespace vora {

// The mediation's facade: one persistent component. A later duplicate raises its own UE_Created (and
// none of its other events) and destroys its own object, so Instance always names the first live
// manager (none once it is destroyed).
// Its scene events are the mediation's only way out to the rest of the program.
class VORA_Manager : public platform::Component {
public:
    static inline platform::Ref<VORA_Manager> Instance;

    // Seconds between a reward callback and the reward event, and between a rewarded video's close and
    // the skip decision; the adapters keep hearing a late reward for the latter.
    float delayReward = 0.3f;
    float delayCheckSkippedVideo = 1.0f;
    std::shared_ptr<const VORA_IDsConfig> Ids;
    bool isPaused = false;
    bool debugNetworksON = false;
    platform::Ref<platform::GameObject> debugButtonMax;
    platform::Ref<platform::GameObject> debugButtonLevelPlay;
    std::string bannerPosition = "bottom";

    platform::RoutineHandle CO_checkLoadedInterstitial;
    platform::RoutineHandle CO_checkLoadedRewardedVideo;
    platform::RoutineHandle CO_retryLoadBanner;
    platform::RoutineHandle CO_retryLoadInterstitial;
    platform::RoutineHandle CO_retryLoadRewardedVideo;
    platform::RoutineHandle CO_reward;
    platform::RoutineHandle CO_chekIfVideoSkipped;

    // Read by everyone, written by the mediation only.
    std::optional<std::string> Placement_Interstitial;
    std::optional<std::string> Placement_RewardedVideo;
    bool completedWatch_RV = false;
    bool IsShowingAnAd = false;

    platform::SceneEvent<> UE_Activated;
    platform::SceneEvent<> UE_Created;
    platform::SceneEvent<> UE_FirstFrame;
    platform::SceneEvent<> UE_Deactivated;
    platform::SceneEvent<> UE_OnInitialized;
    platform::SceneEvent<const std::string&> UE_RewardVideoReward;
    platform::SceneEvent<> UE_FirstLoad_Banner;
    platform::SceneEvent<const std::string&> UE_RewardedVideoNotAvailable;
    platform::SceneEvent<const std::string&> UE_RewardedVideoSkipped;
    platform::SceneEvent<> UE_InterstitialNotAvailable;
    platform::SceneEvent<VORA_Type> UE_AdClosed;
    platform::SceneEvent<> UE_DestroyBanner;
    platform::SceneEvent<> UE_Destroy_Interstitial;
    platform::SceneEvent<AdInfoPtr, VORA_Type> UE_AdPaid;
    platform::SceneEvent<VORA_Type, const std::string&> UE_AdStarted;
    platform::SceneEvent<VORA_Type> UE_AdLoaded;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // SDK lists and start-up (the services call them in this order after creating the ad data record).
    void SetSDKs();
    void SetBannerSdk();
    void SetInterstitialSDKs();
    void SetRewardedVideoSDKs();
    void Save();
    void Init();

    // The no-ads state: both only queue; any thread once the dispatcher exists.
    void DestroyBanner();
    void DestroyInterstitial();

    // Debug operations (scene-bound).
    void ShowMediationDebugger(const std::string& sdk);
    void ActivateDebugButtons();
    std::vector<std::string> TestDevices() const;
    void CheckReferences();

    // Loads, shows and reloads.
    void Load_Banner();
    void Load_Interstital();
    void Load_RewardedVideo();
    void ShowBanner();
    void HideBanner();
    void ShowInterstitial(const std::string& placement);
    void ShowRewardedVideo(const std::string& placement);
    void Reload_Banner(float retryDelay);
    void Reload_Interstitial(float retryDelay);
    void Reload_RewardedVideo(float retryDelay);
    // One SDK's retry of a failed load: after `delay` seconds of real time (paused or not, in no handle,
    // so several may run at once) the loader loads that type from that SDK again. Queued; a banner type
    // does nothing.
    void ReloadAfterFail(VORA_SDKs sdk, VORA_Type type, float delay);
    void CheckAdLoadedStatus(VORA_Type adType);
    void OnRewardCompleted(const std::string& placement);
    void CheckIfVideoWasSkipped();

    // The one pause-aware countdown, shared by the manager's waits and the ads bridge's. Stops the
    // routine in `slot`, then counts `seconds` down in steps of 0.1 s of real time (single precision,
    // so 0.3 takes four steps and 1.0 ten) and calls `end`; while isPaused the count stands still,
    // one frame at a time. A start value that is not above 0 (NaN too) calls `end` at once, inside
    // this call. The routine is the manager's: it ends with the manager, and `end` runs inside it, so
    // `end` must capture only what outlives the manager or check what it captures. Returns the new
    // handle, also stored in `slot` (empty when `end` already ran).
    platform::RoutineHandle StartCountdown(platform::RoutineHandle& slot, float seconds,
                                           std::function<void()> end);
    // The same countdown told in whole steps of 0.1 s rather than seconds, for waits that must end on
    // the step that reaches their length; `steps` not above 0 calls `end` at once.
    platform::RoutineHandle StartStepCountdown(platform::RoutineHandle& slot, std::int64_t steps,
                                               std::function<void()> end);

    // The buffer check's interval when there is no record, or the record's is not a positive finite
    // number (a zero interval would check again within the same dispatcher pass, forever).
    static constexpr float kDefaultBufferCheckInterval = 1800.0f;
    // The prefix of the manager's log lines.
    static constexpr std::string_view kLogPrefix = "VORA_Manager";

private:
    platform::Routine Countdown(float seconds, std::function<void()> end);
    platform::Routine StepCountdown(std::int64_t steps, std::function<void()> end);
    // The buffer check's body. Its countdown runs it, and so do a show or an interstitial load that meet
    // a finished request with nothing ready, so that expired ads do not lock their type until then.
    void BufferCheck(VORA_Type type);

    // A later manager that removes itself raises only UE_Created: its other events are bound to the
    // same start-up handlers as the live manager's.
    bool duplicate_ = false;

    static inline const bool resetRegistered_ =
        platform::ResetRegistry::Add("vora::VORA_Manager::Instance", [] { Instance.Reset(); });
};

}  // namespace vora
