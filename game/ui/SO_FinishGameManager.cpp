#include "game/ui/SO_FinishGameManager.h"

#include <exception>
#include <functional>

#include "game/meta/MachineNames.h"
#include "game/meta/SO_DataManager.h"
#include "game/meta/SO_SkinManager.h"
#include "game/score/SO_ScoreManager.h"
#include "game/ui/SO_ProgressBarManager.h"
#include "game/ui/TagItemOnAwake.h"
#include "platform/assets/Tag.h"
#include "platform/core/Transform.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "services/CV_Analytics.h"
#include "services/CV_Logs.h"
#include "services/ThreeDigit.h"

namespace game {

namespace {

using cv::CV_Logs;

platform::Ref<platform::GameObject> RefOf(platform::GameObject* object) {
    return object != nullptr ? object->ref() : platform::Ref<platform::GameObject>();
}

platform::GameObject* FirstTagged(const platform::TextConstant* tag) {
    return tag != nullptr ? platform::TagRegistry::FindFirst(*tag) : nullptr;
}

using Manager = SO_FinishGameManager;

// A tagged item of the game interface and the field it fills.
struct ScreenField {
    const platform::TextConstant* Manager::*tag;
    void (*take)(Manager&, platform::GameObject&);
};

template <platform::Ref<platform::GameObject> Manager::*Field>
void TakeObject(Manager& manager, platform::GameObject& target) {
    manager.*Field = target.ref();
}

// An item without the component leaves the field as it was.
template <typename C, platform::Ref<C> Manager::*Field>
void TakeComponent(Manager& manager, platform::GameObject& target) {
    if (auto* component = target.GetComponent<C>()) {
        manager.*Field = platform::Ref<C>(*component);
    }
}

void AppendNewSkin(Manager& manager, platform::GameObject& target) {
    manager.newSkinUIObjects.push_back(target.ref());
}

// Tried in this order and the first match wins, so a tag given to two fields fills the earlier
// one only. The new-skin items are a list: each one found is added to those the tag search gave.
constexpr ScreenField kScreenFields[] = {
    {&Manager::winTAG, &TakeObject<&Manager::win>},
    {&Manager::loseTAG, &TakeObject<&Manager::lose>},
    {&Manager::newSkin, &AppendNewSkin},
    {&Manager::TAG_percComplation, &TakeComponent<platform::TextLabel, &Manager::percComplation>},
    {&Manager::TAG_buttonClaim, &TakeObject<&Manager::buttonClaim>},
    {&Manager::TAG_buttonClaimCoupons, &TakeObject<&Manager::buttonClaimCoupons>},
    {&Manager::TAG_buttonClaimDeactivated, &TakeObject<&Manager::buttonClaimDeactivated>},
    {&Manager::TAG_completed, &TakeObject<&Manager::completed>},
    {&Manager::TAG_ui3Dpreview, &TakeObject<&Manager::preview3DUI>},
    {&Manager::TAG_UI2DprogressPreview, &TakeComponent<platform::Image, &Manager::progressPreviewImage>},
    {&Manager::TAG_WinBTContinue, &TakeObject<&Manager::buttonWinContinue>},
};

}  // namespace

SO_FinishGameManager::~SO_FinishGameManager() {
    // The callbacks capture this, so they have to be dropped before the object goes.
    OnUnload();
}

void SO_FinishGameManager::OnLoad() {
    reward_ = {};
    if (OnReward != nullptr) {
        reward_ = OnReward->Register(std::function<void(const std::string&)>(
            [this](const std::string& placement) { Reward(placement); }));
    }
    loaded_ = true;
}

void SO_FinishGameManager::OnUnload() {
    // An ordinary unload may be followed by the destructor's call, which then returns here.
    if (!loaded_) {
        return;
    }
    loaded_ = false;
    reward_ = {};
    clicks_.clear();
    tweenShowEndScreen.Kill();
    tweenCompleted.Kill();
    pulseWait_.Kill();
    tweenAnimateProgression.Kill();
}

const platform::Object* SO_FinishGameManager::Owner() const {
    return sceneOwner_.get();
}

void SO_FinishGameManager::LoadScreens(platform::Ref<const platform::Object> sceneOwner) {
    sceneOwner_ = std::move(sceneOwner);
    isFinished = false;
    // The last scene's buttons and waits go first: nothing of it may act in this one.
    clicks_.clear();
    tweenShowEndScreen.Kill();
    tweenCompleted.Kill();
    pulseWait_.Kill();
    tweenAnimateProgression.Kill();

    newSkinUIObjects.clear();
    if (newSkin != nullptr) {
        for (platform::GameObject* object : platform::TagRegistry::FindAll(*newSkin)) {
            newSkinUIObjects.push_back(object->ref());
        }
    }
    skin_step1 = RefOf(FirstTagged(TAG_step1));
    skin_step2 = RefOf(FirstTagged(TAG_step2));
    skin_step3 = RefOf(FirstTagged(TAG_step3));

    win.Reset();
    lose.Reset();
    percComplation.Reset();
    buttonClaim.Reset();
    buttonClaimCoupons.Reset();
    buttonClaimDeactivated.Reset();
    completed.Reset();
    preview3DUI.Reset();
    progressPreviewImage.Reset();
    buttonWinContinue.Reset();
    platform::GameObject* holder = FirstTagged(gameUI);
    if (holder == nullptr) {
        CV_Logs::Error("no game interface in the scene: the level end shows no screen", kPrefix);
    } else {
        for (TagItemOnAwake* item : holder->GetComponents<TagItemOnAwake>()) {
            platform::GameObject* target = item->targetGO.get();
            const platform::TextConstant* tag = item->objectTag;
            if (target == nullptr || tag == nullptr) {
                continue;
            }
            for (const ScreenField& field : kScreenFields) {
                if (tag == this->*field.tag) {
                    field.take(*this, *target);
                    break;
                }
            }
        }
    }

    for (const auto& object : newSkinUIObjects) {
        platform::SetActive(object, false);
    }
    for (const auto* claim : {&buttonClaim, &buttonClaimCoupons}) {
        if (platform::GameObject* o = claim->get()) {
            if (auto* button = o->GetComponent<platform::Button>()) {
                clicks_.push_back(button->onClick.Subscribe([this] { ClickClaim(); }));
            }
        }
    }
}

void SO_FinishGameManager::ShowScreen() {
    isFinished = true;
    for (const auto& object : newSkinUIObjects) {
        platform::SetActive(object, false);
    }
    platform::SetActive(preview3DUI, false);
    if (platform::Image* image = progressPreviewImage.get()) {
        image->gameObject().SetActive(false);
    }
    for (const auto* object : {&buttonClaim, &buttonClaimCoupons, &buttonClaimDeactivated, &skin_step1,
                               &skin_step2, &skin_step3, &completed, &buttonWinContinue}) {
        platform::SetActive(*object, false);
    }
    if (platform::TextLabel* label = percComplation.get()) {
        platform::KillTweensOf(&label->transform());
        label->transform().SetLocalScale(platform::Vector3{1.0f, 1.0f, 1.0f});
    }
    tweenShowEndScreen.Kill();
    const bool hasWon = won != nullptr && won->Value();
    platform::RaiseIfSet(SkeletalAnimation_Avatar, hasWon ? "happy" : "lose");
    if (sceneOwner_.destroyed()) {
        return;
    }
    tweenShowEndScreen = platform::Delay(
        kShowDelay, [this] { ShowSelection(); }, platform::TimeKind::Real, Owner());
}

void SO_FinishGameManager::ShowSelection() {
    const int score = static_cast<int>(SO_ScoreManager::protectedScore);
    const int level = currentLevel != nullptr ? currentLevel->Value() : 0;
    const bool hasWon = won != nullptr && won->Value();
    using Status = cv::CV_Analytics::GAProgressionStatus;
    // A failed report must not keep the screen from coming up: the level would hang here.
    cv::CV_Analytics::ReportSafely(
        [&] { cv::CV_Analytics::Progression(hasWon ? Status::Complete : Status::Fail, level, score); },
        "level report failed: ", kPrefix);
    std::string label;
    std::string placement;
    if (hasWon) {
        tweenCompleted.Kill();
        if (!sceneOwner_.destroyed()) {
            tweenCompleted = platform::Delay(
                kCompletedDelay,
                [this] {
                    platform::SetActive(completed, true);
                    platform::RaiseIfSet(Skeletal_Completed, "completed_05");
                },
                platform::TimeKind::Real, Owner());
        }
        if (OnUpgradeLevel != nullptr) {
            OnUpgradeLevel->Raise(level + 1);
        }
        label = "win";
        placement = "win";
    } else {
        label = "lose";
        placement = "fail";
    }
    platform::RaiseIfSet(OnFX, label);
    platform::RaiseIfSet(OnVibration, label);
    platform::RaiseIfSet(OnMusic, label);
    platform::RaiseIfSet(REQUEST_Interstitial, placement);
    platform::SetActive(win, hasWon);
    platform::SetActive(lose, !hasWon);

    if (skinManager != nullptr && !skinManager->NotihingToPropouse()) {
        if (hasWon) {
            ShowSkinProgress(level);
        }
    } else if (hasWon) {
        platform::SetActive(buttonWinContinue, true);
    }
}

void SO_FinishGameManager::ShowSkinProgress(int level) {
    int step = 0;
    SO_ProgressBarManager::IsLastStep(level, step);
    if (step == 0) {
        AnimateTextAndImage(0.0f, 33.0f, 2.0f);
    } else if (step == 1) {
        AnimateTextAndImage(33.0f, 66.0f, 2.0f);
    } else if (step == 2) {
        if (platform::TextLabel* text = percComplation.get()) {
            text->SetText("100%");
        }
        pulseWait_.Kill();
        if (!sceneOwner_.destroyed()) {
            pulseWait_ = platform::Delay(
                kPercentDelay, [this] { Pulse(); }, platform::TimeKind::Real, Owner());
        }
        platform::SetActive(skin_step3, true);
        platform::SetActive(preview3DUI, true);
        const bool coupon = data != nullptr && data->CanUseCoupon();
        platform::SetActive(coupon ? buttonClaimCoupons : buttonClaim, true);
        platform::SetActive(buttonWinContinue, true);
        skinManager->UpdateProposedSkin();
    }
    for (const auto& object : newSkinUIObjects) {
        platform::SetActive(object, true);
    }
}

void SO_FinishGameManager::Pulse() {
    if (platform::TextLabel* label = percComplation.get()) {
        // Four yoyo loops of 0.15 s go 1, 1.5, 1, 1.5, 1 in 0.6 s. The even count brings the label
        // back to its starting size.
        platform::ScaleTo(label->transform(), 1.5f, 0.15f)
            .SetEase(platform::Ease::Linear)
            .SetLoops(4, platform::LoopType::Yoyo);
    }
}

void SO_FinishGameManager::SetPercent(float value) {
    if (platform::TextLabel* label = percComplation.get()) {
        // The cast drops the fraction while the fill keeps it: 32.9 shows as 32% with a fill of
        // 0.329.
        label->SetText(std::to_string(static_cast<int>(value)) + "%");
    }
    if (platform::Image* image = progressPreviewImage.get()) {
        image->SetFillAmount(value / 100.0f);
    }
}

void SO_FinishGameManager::AnimateTextAndImage(float fromPercent, float toPercent, float duration) {
    tweenAnimateProgression.Kill();
    if (sceneOwner_.destroyed()) {
        return;
    }
    auto value = std::make_shared<float>(fromPercent);
    tweenAnimateProgression =
        platform::Tween::To([value] { return *value; }, [value](float v) { *value = v; }, toPercent, duration)
            .SetDelay(kPercentDelay)
            .SetUpdate(platform::TimeKind::Scaled)
            .SetOwner(Owner())
            .OnStart([this, value] {
                SetPercent(*value);
                if (platform::Image* image = progressPreviewImage.get()) {
                    std::shared_ptr<const platform::Sprite> sprite =
                        skinManager != nullptr ? skinManager->nextSkinSprite : nullptr;
                    if (sprite == nullptr) {
                        CV_Logs::Error("Error not sprite for next skin available!!!", "");
                    }
                    image->SetSprite(std::move(sprite));
                    image->gameObject().SetActive(true);
                }
                platform::RaiseIfSet(OnFX, "perc");
            })
            .OnUpdate([this, value] { SetPercent(*value); })
            .OnComplete([this] {
                platform::SetActive(buttonWinContinue, true);
                Pulse();
            });
}

std::string SO_FinishGameManager::ClaimPlacement() const {
    // The count is one ahead of the index: a count of 4 gives the placement ending in 3. Without a
    // manager the ending is -1.
    const int index = skinManager != nullptr ? skinManager->numOfPropoused - 1 : -1;
    return idRV.get() + std::to_string(index);
}

void SO_FinishGameManager::ClickClaim() {
    platform::RaiseIfSet(OnFX, "btn");
    platform::RaiseIfSet(OnVibration, "touch");
    const std::string placement = ClaimPlacement();
    switch (SO_DataManager::ChoosePayment(data)) {
        case RewardPayment::Coupon:
            // The coupon pays only for a claim that went through: a second tap on a button still up,
            // after the skin is owned, spends nothing.
            if (RewardActed(placement) && Coupons_used != nullptr) {
                Coupons_used->Raise();
            }
            break;
        case RewardPayment::EditorPass:
            RewardActed(placement);
            break;
        case RewardPayment::Video:
            platform::RaiseIfSet(OnRequest_RV, placement);
            break;
    }
}

void SO_FinishGameManager::Reward(const std::string& placement) {
    RewardActed(placement);
}

bool SO_FinishGameManager::RewardActed(const std::string& placement) {
    if (skinManager == nullptr || placement != ClaimPlacement()) {
        return false;
    }
    const int index = skinManager->numOfPropoused - 1;
    if (index < 0) {
        return false;
    }
    // An owned skin is never claimed again (a reward delivered twice, a second coupon tap).
    if (data != nullptr && data->currentCollectionSkins != nullptr) {
        if (data->currentCollectionSkins->Contains(index)) {
            return false;
        }
    }
    cv::CV_Analytics::ReportSafely(
        [&] { cv::CV_Analytics::ItemClaimed("Win Screen", "skin " + cv::ThreeDigit(index)); },
        "claim report failed: ", kPrefix);
    skinManager->AddSkin();
    platform::RaiseIfSet(SUBFSM_stateChanger, commands::kReset);
    return true;
}

void SO_FinishGameManager::HideScreen() {
    for (const auto& object : newSkinUIObjects) {
        platform::SetActive(object, false);
    }
    platform::SetActive(win, false);
    platform::SetActive(lose, false);
    // What a level's end armed is for that level's screen only.
    tweenShowEndScreen.Kill();
    tweenCompleted.Kill();
    pulseWait_.Kill();
    isFinished = false;
}

}  // namespace game
