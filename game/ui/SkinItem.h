#pragma once

#include <memory>
#include <string>

#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/ValueList.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/timing/Routine.h"

namespace platform {
class Button;
class Image;
}  // namespace platform

namespace game {

class SO_DataManager;
class SO_SkinManager;

// One cell of the skin gallery; its skin is its sibling index under the grid's content panel.
// It shows the skin equipped, owned, offered or locked, equips an owned skin when pressed and
// claims an offered one with a coupon or a rewarded video. Main thread only.
class SkinItem : public platform::Component {
public:
    static constexpr const char* kPlacementPrefix = "gallery_skin_";
    static constexpr const char* kClaimLocation = "Gallery";

    SO_SkinManager* skinManager = nullptr;
    platform::IntEventChannel* OnEquipSkin = nullptr;
    platform::IntEventChannel* OnAddNewSkin = nullptr;
    platform::ValueList<int>* collectedItems = nullptr;
    platform::IntVariable* currentIndex = nullptr;
    platform::Ref<platform::Image> buttonImage;
    std::shared_ptr<const platform::Sprite> selectionON;
    std::shared_ptr<const platform::Sprite> selectionOFF;
    platform::Ref<platform::Image> SelectionImage;
    platform::Ref<platform::Image> iconImage;
    platform::Ref<platform::GameObject> claimButton;
    platform::Ref<platform::GameObject> lockIcon;
    platform::Ref<platform::Button> btClaim;
    platform::RoutineHandle updateVisualCorutine;
    platform::TextEventChannel* OnFx = nullptr;
    platform::TextEventChannel* OnVibration = nullptr;
    platform::TextEventChannel* OnRequest_RV = nullptr;
    platform::TextEventChannel* OnReward = nullptr;
    SO_DataManager* data = nullptr;
    platform::Ref<platform::GameObject> claimButtonTickets;
    platform::Ref<platform::Button> btClaim_Tickets;
    platform::VoidEventChannel* Coupons_Used = nullptr;

    int Index() const;
    std::string Placement() const;

    void ClickEquip();
    void Clicked();
    void Reward(const std::string& placement);
    void EquipedSkin();
    void UpdateVisual();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Reward's claim; whether it asked for the skin to be added.
    bool RewardActed(const std::string& placement);
    platform::Routine UpdateAfterStep();
    platform::Button* OwnButton() const;

    platform::Subscription reward_;
    platform::Subscription equipped_;
    platform::Subscription added_;
};

}  // namespace game
