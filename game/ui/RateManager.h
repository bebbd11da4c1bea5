#pragma once

#include <memory>
#include <vector>

#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/ValueList.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/timing/DelayedCall.h"
#include "platform/timing/Routine.h"

namespace platform {
class Button;
class GameObject;
class Image;
class TextLabel;
}  // namespace platform

namespace game {

// The prompt that asks the player to rate the game. Asked after each tutorial check, it shows at the
// levels of its list, once per level, and stops for good once the player has rated or the list's last
// level has shown it; any other time it hands over to the normal game interface (SetUserUI). A rating
// of at least minRequiredStars opens the store's in-app review; the store decides whether a form shows,
// and only its error codes come back.
//
// The component must sit on an object that stays active while the prompt hides: the review routine
// outlives the prompt, and a routine stops with its object.
class RateManager : public platform::Component {
public:
    static constexpr const char* kKeyLastLevel = "lastLevelWhereShowedRate";
    static constexpr const char* kKeyShowedRate = "showedRate";
    // The prompt stays on screen this long after a button, in scaled time.
    static constexpr float kHideDelay = 0.3f;

    platform::VoidEventChannel* ShowRatePopup = nullptr;
    platform::VoidEventChannel* HideRatePopUp = nullptr;
    platform::VoidEventChannel* SetUserUI = nullptr;
    platform::GameObjectVariable* ratePanel = nullptr;
    platform::IntVariable* starsRate = nullptr;
    platform::IntVariable* minRequiredStars = nullptr;
    platform::IntVariable* currentLevel = nullptr;
    // Ascending; the last entry ends the asking.
    platform::ValueList<int>* levelsIndexWhereToShowRate = nullptr;
    std::shared_ptr<const platform::Sprite> starON;
    std::shared_ptr<const platform::Sprite> starOFF;
    // First star first.
    std::vector<platform::Ref<platform::Image>> starsImage;
    platform::Ref<platform::Button> rateBT;
    platform::Ref<platform::TextLabel> title;
    // The prompt's panel; set by the scene before the first frame.
    platform::Ref<platform::GameObject> ratepanelGO;

    void Start() override;

    // Scene-bound handlers.
    void CheckIfToShowRatePanel();
    void OnStarRateChange();
    void Rate();
    void SkipPressed();

    // A review request or launch is being waited for.
    bool IsReviewRunning() const { return review_.IsRunning(); }

private:
    void RequestRatingAndroid();
    platform::Routine ReviewRoutine();
    void HideAfterDelay();

    platform::RoutineHandle review_;
};

}  // namespace game
