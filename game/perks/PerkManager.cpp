#include "game/perks/PerkManager.h"

#include <exception>
#include <functional>
#include <utility>

#include "game/board/SO_BoardManager.h"
#include "game/meta/MachineNames.h"
#include "game/meta/SO_DataManager.h"
#include "game/perks/PersistentTimer.h"
#include "game/perks/SO_TutorialManager.h"
#include "game/pieces/SO_PieceManager.h"
#include "platform/assets/Tag.h"
#include "platform/core/Transform.h"
#include "platform/render/TextLabel.h"
#include "platform/storage/SecurePrefs.h"
#include "platform/ui/Button.h"
#include "services/CV_Analytics.h"

namespace game {
namespace {

using Color = cv::CV_Logs::LOG_COLOR;

platform::GameObject* ChildObject(platform::GameObject& parent, int index) {
    if (index < 0 || index >= parent.transform().childCount()) {
        return nullptr;
    }
    return &parent.transform().GetChild(index).gameObject();
}

platform::Ref<platform::GameObject> RefTo(platform::GameObject* object) {
    return object ? object->ref() : platform::Ref<platform::GameObject>();
}

}  // namespace

PerkManager::PerkManager() = default;

PerkManager::~PerkManager() = default;

void PerkManager::OnLoad() {
    // Emptied first so that a repeated load does not keep a second set of handlers, which would
    // run each click twice.
    handlers_.clear();
    if (OnButtonClick) {
        handlers_.push_back(OnButtonClick->Register(std::function<void()>([this] { ButtonClicked(); })));
    }
    if (OnReward) {
        handlers_.push_back(
            OnReward->Register(std::function<void(const std::string&)>([this](const std::string& p) {
                // Only the answer to this perk's own outstanding request pays; the first answer ends it.
                if (p != id.get() || !videoRequested_) {
                    return;
                }
                // Cleared before Reward runs, so an answer raised from within it is already
                // ignored.
                videoRequested_ = false;
                Reward(p);
            })));
    }
    if (OnRewardedVideoDismiss) {
        handlers_.push_back(OnRewardedVideoDismiss->Register(
            std::function<void(const std::string&)>([this](const std::string& p) {
                if (p != id.get() || !videoRequested_) {
                    return;
                }
                videoRequested_ = false;
                DontReward(p);
            })));
    }
    if (OnTimerOver) {
        handlers_.push_back(OnTimerOver->Register(std::function<void()>([this] { TimerOver(); })));
    }
    if (Coupon_Added_Success) {
        handlers_.push_back(
            Coupon_Added_Success->Register(std::function<void()>([this] { OnCouponsAdded(); })));
    }
}

void PerkManager::OnUnload() {
    handlers_.clear();
}

void PerkManager::Load(platform::Ref<const platform::Object> sceneOwner) {
    scene_.Bind(std::move(sceneOwner));
    // A request of an earlier scene is no longer waited for.
    videoRequested_ = false;
    usedFree = platform::SecurePrefs::GetBool(KEY_usedFree.get(), false);
    // Runs before the button look-up; a true result means perks is already set, and the tag search
    // further down must not overwrite it.
    const bool foundPerks = LoadLookups();

    buttonRV = nullptr;
    buttonRVImage = nullptr;
    textCountRV = nullptr;
    timer = nullptr;
    iconCoupons = nullptr;
    platform::GameObject* rv = TAG_RV ? platform::TagRegistry::FindFirst(*TAG_RV) : nullptr;
    if (rv) {
        if (auto* button = rv->GetComponentInParent<platform::Button>(true)) {
            buttonRV = platform::Ref<platform::Button>(*button);
        }
        // Children are taken by position: index 1 is the video image and index 3 the coupon icon,
        // so the order under the tagged object matters.
        buttonRVImage = RefTo(ChildObject(*rv, 1));
        if (auto* label = rv->GetComponentInChildren<platform::TextLabel>(true)) {
            textCountRV = platform::Ref<platform::TextLabel>(*label);
        }
        if (auto* t = rv->GetComponent<PersistentTimer>()) {
            timer = platform::Ref<PersistentTimer>(*t);
        }
        iconCoupons = RefTo(ChildObject(*rv, 3));
    } else {
        cv::CV_Logs::Error("no perk button found", Prefix());
    }

    rvCount = StoredCount();
    // A stored 5 with an allowance of 3 becomes 3 here and in storage; a lower stored value stays.
    if (rvCount > MaxRVs()) {
        // The allowance was lowered since the count was stored.
        rvCount = MaxRVs();
        StoreCount(rvCount);
    }
    WriteCountLabel();
    if (!foundPerks) {
        perks = RefTo(TAG_perk ? platform::TagRegistry::FindFirst(*TAG_perk) : nullptr);
    }
    // Usable coupons lift the cool-down and refill the video uses. The count is stored before
    // StopTimer because that raises the timer's OnTimerOver, and TimerOver reads the count from
    // storage.
    if (CouponsAvailable()) {
        StoreCount(MaxRVs());
        rvCount = MaxRVs();
        if (PersistentTimer* t = timer.get()) {
            t->StopTimer();
        }
    } else if (rvCount <= 0) {
        // Spent without a cool-down on record (its keys were lost): start one rather than lock
        // the perk until a purchase.
        if (PersistentTimer* t = timer.get(); t && !t->timerIsActive) {
            Log("video uses spent without a cool-down: starting one", Color::YELLOW);
            t->StartTimer();
        }
    }
    UpdateStatus();
    AfterLoad();
}

void PerkManager::Reset() {
    rvCount = StoredCount();
    WriteCountLabel();
    AfterReset();
}

bool PerkManager::CanUse() const {
    if (const PersistentTimer* t = timer.get(); t && t->timerIsActive) {
        return false;
    }
    if (!TutorialsAllow()) {
        return false;
    }
    if (!SUB_FSM || SUB_FSM->Value() != states::kWaitTouch) {
        return false;
    }
    const int step = tutorialManager ? tutorialManager->tutorialStep : -1;
    const bool ownStep = OwnTutorialStep() >= 0 && step == OwnTutorialStep();
    const bool inputOn = InputOn && InputOn->Value();
    if (!inputOn && !ownStep) {
        return false;
    }
    if (!ActionPossible()) {
        return false;
    }
    if (rvCount <= 0) {
        return false;
    }
    return step < 0 || ownStep;
}

bool PerkManager::WaitsForTutorial() const {
    if (const PersistentTimer* t = timer.get(); t && t->timerIsActive) {
        return false;
    }
    const bool ownStepRuns =
        tutorialManager && OwnTutorialStep() >= 0 && tutorialManager->tutorialStep == OwnTutorialStep();
    return !TutorialsAllow() && !ownStepRuns;
}

void PerkManager::UpdateStatus() {
    platform::Button* button = buttonRV.get();
    if (!button) {
        return;
    }
    if (!CanUse()) {
        button->SetInteractable(false);
        platform::SetActive(buttonRVImage, false);
        platform::SetActive(iconCoupons, false);
        return;
    }
    button->SetInteractable(true);
    if (!usedFree.get()) {
        platform::SetActive(buttonRVImage, false);
        platform::SetActive(iconCoupons, false);
    } else {
        const bool coupons = CouponsAvailable();
        platform::SetActive(iconCoupons, coupons);
        platform::SetActive(buttonRVImage, !coupons);
    }
    WriteCountLabel();
}

void PerkManager::ButtonClicked() {
    if (!CanUse()) {
        Log("Can't Use!", Color::RED);
        return;
    }
    if (!usedFree.get()) {
        Reward(id.get());
        return;
    }
    switch (SO_DataManager::ChoosePayment(data)) {
        case RewardPayment::Coupon:
            // The coupon is spent only for a use that was booked.
            if (Reward(id.get()) && Coupons_used) {
                Coupons_used->Raise();
            }
            break;
        case RewardPayment::EditorPass:
            Reward(id.get());
            break;
        case RewardPayment::Video:
            if (OnRequest_RV) {
                SetInput(false);
                videoRequested_ = true;
                OnRequest_RV->Raise(id.get());
            }
            break;
    }
}

bool PerkManager::Reward(const std::string& placement) {
    if (placement != id.get()) {
        return false;
    }
    // Uses the narrower RewardFits rather than CanUse: the video request has switched the input
    // off, and outside the perk's own tutorial step CanUse would refuse for that alone.
    if (!RewardFits()) {
        Log("reward ignored: the perk cannot act now", Color::RED);
        SetInput(true);
        return false;
    }
    // One price per use: the free flag, else a coupon, which leaves the count alone, else one
    // video use. With one use left the count goes from 1 to 0, is stored, and the cool-down starts
    // unless it already runs.
    if (!usedFree.get()) {
        usedFree = true;
        platform::SecurePrefs::SetBool(KEY_usedFree.get(), true);
        if (tutorialManager && OwnTutorialStep() >= 0 && tutorialManager->tutorialStep == OwnTutorialStep()) {
            tutorialManager->HideTutorial();
            tutorialManager->tutorialStep = -1;
        }
    } else if (!CouponsAvailable()) {
        rvCount -= 1;
        StoreCount(rvCount);
        if (PersistentTimer* t = timer.get(); rvCount <= 0 && t && !t->timerIsActive) {
            t->StartTimer();
        }
    }
    ReportUse();
    Perform();
    // Comes after Perform, so the button reflects what the action left to act on.
    UpdateStatus();
    return true;
}

void PerkManager::DontReward(const std::string& placement) {
    if (placement == id.get()) {
        SetInput(true);
    }
}

void PerkManager::TimerOver() {
    // A stored 0 is refilled to the allowance, while a stored 2 stays 2, so a repeated timer
    // signal gives nothing extra.
    rvCount = StoredCount();
    if (rvCount <= 0) {
        rvCount = MaxRVs();
    }
    StoreCount(rvCount);
    if (timer.get()) {
        UpdateStatus();
    }
}

void PerkManager::OnCouponsAdded() {
    if (rvCount != MaxRVs()) {
        StoreCount(MaxRVs());
        rvCount = MaxRVs();
    }
    if (PersistentTimer* t = timer.get()) {
        t->StopTimer();
    }
}

bool PerkManager::RewardFits() const {
    return SUB_FSM && SUB_FSM->Value() == states::kWaitTouch && ActionPossible();
}

void PerkManager::ReportUse() const {
    // A failing report must not leave a use booked but not done.
    cv::CV_Analytics::ReportSafely(
        [&] { cv::CV_Analytics::UsedPerk(id.get(), CurrentLevel ? CurrentLevel->Value() : 0); },
        "perk use not reported: ", Prefix());
}

void PerkManager::Log(const std::string& message, cv::CV_Logs::LOG_COLOR color) const {
    cv::CV_Logs::Log(message, Prefix(), color);
}

void PerkManager::Command(const char* command) const {
    if (SUBFSM_changeState) {
        SUBFSM_changeState->Raise(command);
    }
}

void PerkManager::Feedback() const {
    if (OnVibration) {
        OnVibration->Raise("touch");
    }
    if (OnFXSound) {
        OnFXSound->Raise("btn");
    }
}

void PerkManager::SetInput(bool on) const {
    if (InputOn) {
        InputOn->SetValue(on);
    }
}

void PerkManager::ShowPerks(bool show) const {
    platform::SetActive(perks, show);
}

void PerkManager::DeselectPiece() const {
    if (pieceManager && SO_PieceManager::IndexPiecePlaced != -1) {
        pieceManager->ClickedAPiece(SO_PieceManager::IndexPiecePlaced, false);
    }
}

bool PerkManager::CouponsAvailable() const {
    return data && data->CanUseCoupon();
}

// Without the setting the allowance is 0; Load then caps the count to 0 and CanUse refuses.
int PerkManager::MaxRVs() const {
    return maxRVsInAGame ? maxRVsInAGame->Value() : 0;
}

// A count that was never stored reads as the full allowance, so a new player starts with all video
// uses.
int PerkManager::StoredCount() const {
    return platform::SecurePrefs::GetInt(KEY_rvUsedCount.get(), MaxRVs());
}

void PerkManager::StoreCount(int count) const {
    platform::SecurePrefs::SetInt(KEY_rvUsedCount.get(), count);
}

void PerkManager::WriteCountLabel() const {
    if (platform::TextLabel* label = textCountRV.get()) {
        label->SetText(std::to_string(rvCount) + "/" + std::to_string(MaxRVs()));
    }
}

}  // namespace game
