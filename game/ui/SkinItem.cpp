#include "game/ui/SkinItem.h"

#include <exception>
#include <functional>

#include "game/meta/SO_DataManager.h"
#include "game/meta/SO_SkinManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "services/CV_Analytics.h"
#include "services/CV_Logs.h"
#include "services/ThreeDigit.h"

namespace game {

namespace {

using cv::CV_Logs;

}  // namespace

// Read afresh at each call, so moving a cell among its siblings changes which skin it stands for.
int SkinItem::Index() const {
    return transform().GetSiblingIndex();
}

// The text that ties a video request to its reward: the cell at index 3 gives "gallery_skin_3".
std::string SkinItem::Placement() const {
    return kPlacementPrefix + std::to_string(Index());
}

platform::Button* SkinItem::OwnButton() const {
    return gameObject().GetComponent<platform::Button>();
}

void SkinItem::Awake() {
    if (platform::Image* image = buttonImage.get()) {
        // UpdateVisual later copies this sprite to the icon of an offered skin, so it has to be in
        // place first.
        image->SetSprite(skinManager != nullptr ? skinManager->GetSprite(Index()) : nullptr);
    }
    if (platform::Button* own = OwnButton()) {
        own->SetInteractable(false);
    }
}

void SkinItem::OnEnable() {
    // The handlers capture this, so each subscription is kept in a member for OnDisable to clear.
    if (OnReward != nullptr) {
        reward_ = OnReward->Register(std::function<void(const std::string&)>(
            [this](const std::string& placement) { Reward(placement); }));
    }
    if (OnEquipSkin != nullptr) {
        equipped_ = OnEquipSkin->Register(std::function<void()>([this] { EquipedSkin(); }));
    }
    if (OnAddNewSkin != nullptr) {
        added_ = OnAddNewSkin->Register(std::function<void()>([this] { EquipedSkin(); }));
    }
    // Both buttons run the same Clicked, which looks at the coupon state itself and not at which
    // button was pressed.
    for (platform::Button* button : {btClaim.get(), btClaim_Tickets.get()}) {
        if (button != nullptr) {
            button->onClick.AddListener([self = platform::Ref<SkinItem>(*this)] {
                if (SkinItem* item = self.get()) {
                    item->Clicked();
                }
            });
        }
    }
    // Events raised while the cell was disabled were not heard, so it catches up at once.
    UpdateVisual();
}

void SkinItem::OnDisable() {
    reward_ = {};
    equipped_ = {};
    added_ = {};
    try {
        for (platform::Button* button : {btClaim.get(), btClaim_Tickets.get()}) {
            if (button != nullptr) {
                // OnEnable adds a listener each time; without this, a cell enabled twice would run
                // Clicked twice for one tap. It clears the listeners that other code put on these
                // buttons too.
                button->onClick.RemoveAllListeners();
            }
        }
    } catch (const std::exception& e) {
        CV_Logs::Log(
            std::string("unable to deactivate all listener in itemSkin button claim: error = ") + e.what(),
            "", CV_Logs::LOG_COLOR::NONE);
    }
}

// Ownership is not looked at here: it is UpdateVisual that leaves the cell's own button
// interactable only for an owned skin that is not equipped.
void SkinItem::ClickEquip() {
    if (OnEquipSkin != nullptr) {
        OnEquipSkin->Raise(Index());
    }
}

void SkinItem::Clicked() {
    platform::RaiseIfSet(OnFx, "btn");
    platform::RaiseIfSet(OnVibration, "touch");
    const std::string placement = Placement();
    switch (SO_DataManager::ChoosePayment(data)) {
        case RewardPayment::Coupon:
            // A coupon pays only for a claim that went through: a tap on a cell whose skin is
            // already owned spends nothing.
            if (RewardActed(placement) && Coupons_Used != nullptr) {
                Coupons_Used->Raise();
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

void SkinItem::Reward(const std::string& placement) {
    RewardActed(placement);
}

bool SkinItem::RewardActed(const std::string& placement) {
    if (placement != Placement()) {
        return false;
    }
    const int index = Index();
    // A reward delivered twice, or a claim on a skin already owned, adds nothing.
    if (collectedItems != nullptr && collectedItems->Contains(index)) {
        return false;
    }
    cv::CV_Analytics::ReportSafely(
        [&] { cv::CV_Analytics::ItemClaimed(kClaimLocation, "skin " + cv::ThreeDigit(index)); },
        "claim report failed: ", "SkinItem: ");
    if (OnAddNewSkin != nullptr) {
        OnAddNewSkin->Raise(index);
    }
    return true;
}

// Runs for both equipping and adding, whichever skin was meant, since a cell that loses the
// selection must redraw too. Stopping the pending routine first leaves one redraw when two events
// come close together.
void SkinItem::EquipedSkin() {
    StopRoutine(updateVisualCorutine);
    updateVisualCorutine = StartRoutine(UpdateAfterStep());
}

platform::Routine SkinItem::UpdateAfterStep() {
    // The no-payload handlers run before the player data stores the change: redraw after it.
    co_await platform::WaitRealSeconds{platform::Time::fixedDeltaTime()};
    UpdateVisual();
}

void SkinItem::UpdateVisual() {
    const int i = Index();
    platform::Button* own = OwnButton();
    platform::Image* frame = SelectionImage.get();
    platform::Image* picture = buttonImage.get();
    platform::Image* icon = iconImage.get();
    const bool owned = collectedItems != nullptr && collectedItems->Contains(i);
    if (owned) {
        const bool equipped = currentIndex != nullptr && currentIndex->Value() == i;
        if (own != nullptr) {
            own->SetInteractable(!equipped);
        }
        if (equipped && skinManager != nullptr) {
            skinManager->SetSkins();
        }
        if (frame != nullptr) {
            frame->SetSprite(equipped ? selectionON : selectionOFF);
            frame->gameObject().SetActive(true);
        }
        if (picture != nullptr) {
            picture->SetColor(platform::Color::white());
        }
        if (icon != nullptr) {
            icon->gameObject().SetActive(false);
        }
        platform::SetActive(claimButton, false);
        platform::SetActive(claimButtonTickets, false);
        platform::SetActive(lockIcon, false);
        return;
    }
    if (frame != nullptr) {
        frame->gameObject().SetActive(false);
    }
    if (picture != nullptr) {
        picture->SetColor(platform::Color{0.0f, 0.0f, 0.0f, 0.0f});
    }
    if (own != nullptr) {
        own->SetInteractable(false);
    }
    const bool offered = skinManager != nullptr && i < skinManager->numOfPropoused;
    if (offered) {
        const bool coupon = data != nullptr && data->CanUseCoupon();
        platform::SetActive(claimButton, !coupon);
        platform::SetActive(claimButtonTickets, coupon);
        platform::SetActive(lockIcon, false);
        if (icon != nullptr) {
            icon->SetColor(platform::Color::white());
            icon->SetSprite(picture != nullptr ? picture->sprite() : nullptr);
        }
    } else {
        platform::SetActive(claimButton, false);
        platform::SetActive(claimButtonTickets, false);
        platform::SetActive(lockIcon, true);
    }
    if (icon != nullptr) {
        icon->gameObject().SetActive(true);
    }
}

}  // namespace game
