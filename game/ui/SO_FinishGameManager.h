#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/TextConstant.h"
#include "platform/core/GameObject.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Object.h"
#include "platform/storage/Protected.h"
#include "platform/timing/DelayedCall.h"
#include "platform/timing/Tween.h"

namespace platform {
class Image;
class TextLabel;
}  // namespace platform

namespace game {

class SO_DataManager;
class SO_ProgressBarManager;
class SO_SkinManager;

// The end of a level: the win or lose screen, one second later the report, the level upgrade, the
// feedback, the interstitial request and the progress towards the next skin, which every third
// won level offers for a coupon or a rewarded video. The board reads isFinished while a screen is
// up. Main thread only.
class SO_FinishGameManager {
public:
    static constexpr const char* kPrefix = "SO_FinishGameManager: ";
    // How long the screen stays bare before its content, and the banner's wait after that.
    static constexpr float kShowDelay = 1.0f;
    static constexpr float kCompletedDelay = 0.5f;
    static constexpr float kPercentDelay = 0.5f;

    SO_FinishGameManager() = default;
    ~SO_FinishGameManager();
    SO_FinishGameManager(const SO_FinishGameManager&) = delete;
    SO_FinishGameManager& operator=(const SO_FinishGameManager&) = delete;

    // Prefix of the claim's rewarded-video placement.
    platform::Protected<std::string> idRV{std::string("win_")};
    platform::TextEventChannel* OnFX = nullptr;
    platform::TextEventChannel* OnVibration = nullptr;
    platform::TextEventChannel* OnMusic = nullptr;
    SO_DataManager* data = nullptr;
    SO_SkinManager* skinManager = nullptr;
    SO_ProgressBarManager* progressBarManager = nullptr;

    const platform::TextConstant* winTAG = nullptr;
    const platform::TextConstant* loseTAG = nullptr;
    const platform::TextConstant* newSkin = nullptr;
    const platform::TextConstant* TAG_percComplation = nullptr;
    const platform::TextConstant* TAG_completed = nullptr;
    const platform::TextConstant* TAG_buttonClaim = nullptr;
    const platform::TextConstant* TAG_buttonClaimDeactivated = nullptr;
    const platform::TextConstant* TAG_WinBTContinue = nullptr;
    const platform::TextConstant* TAG_ui3Dpreview = nullptr;
    const platform::TextConstant* TAG_UI2DprogressPreview = nullptr;
    const platform::TextConstant* TAG_buttonClaimCoupons = nullptr;
    const platform::TextConstant* gameUI = nullptr;
    const platform::TextConstant* TAG_step1 = nullptr;
    const platform::TextConstant* TAG_step2 = nullptr;
    const platform::TextConstant* TAG_step3 = nullptr;

    platform::BoolVariable* won = nullptr;
    platform::Ref<platform::GameObject> win;
    platform::Ref<platform::GameObject> lose;
    std::vector<platform::Ref<platform::GameObject>> newSkinUIObjects;
    platform::IntVariable* currentLevel = nullptr;
    platform::IntEventChannel* OnUpgradeLevel = nullptr;
    platform::DelayedCall tweenShowEndScreen;
    platform::TextEventChannel* SkeletalAnimation_Avatar = nullptr;
    bool isFinished = false;
    platform::Ref<platform::TextLabel> percComplation;
    platform::Ref<platform::GameObject> buttonClaim;
    platform::Ref<platform::GameObject> buttonClaimCoupons;
    platform::Ref<platform::GameObject> buttonClaimDeactivated;
    platform::Ref<platform::GameObject> skin_step1;
    platform::Ref<platform::GameObject> skin_step2;
    platform::Ref<platform::GameObject> skin_step3;
    platform::Ref<platform::GameObject> preview3DUI;
    platform::Ref<platform::Image> progressPreviewImage;
    platform::Ref<platform::GameObject> completed;
    platform::Ref<platform::GameObject> buttonWinContinue;
    platform::TextEventChannel* Skeletal_Completed = nullptr;
    platform::TextEventChannel* OnRequest_RV = nullptr;
    platform::TextEventChannel* OnReward = nullptr;
    platform::TextEventChannel* SUBFSM_stateChanger = nullptr;
    platform::TextEventChannel* REQUEST_Interstitial = nullptr;
    platform::VoidEventChannel* Coupons_used = nullptr;
    platform::DelayedCall tweenCompleted;
    platform::Tween tweenAnimateProgression;

    // The asset's load and unload: the reward handler.
    void OnLoad();
    void OnUnload();

    // The game's load phase. The waits and tweens armed from then on belong to sceneOwner's
    // scene: they die with it, so a scene reloaded under a pending wait never sees it fire.
    void LoadScreens(platform::Ref<const platform::Object> sceneOwner = {});
    void ShowScreen();
    void HideScreen();
    void AnimateTextAndImage(float fromPercent, float toPercent, float duration);
    void ClickClaim();
    void Reward(const std::string& placement);

private:
    // Reward's claim; whether it added the skin.
    bool RewardActed(const std::string& placement);
    void ShowSelection();
    void ShowSkinProgress(int level);
    void Pulse();
    void SetPercent(float value);
    std::string ClaimPlacement() const;
    const platform::Object* Owner() const;

    platform::Ref<const platform::Object> sceneOwner_;
    bool loaded_ = false;
    platform::Subscription reward_;
    std::vector<platform::Subscription> clicks_;
    // The 0.5 s wait before the percentage pulses on the last step.
    platform::DelayedCall pulseWait_;
};

}  // namespace game
