#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/board/SceneOwner.h"
#include "game/pieces/TouchCallees.h"
#include "platform/assets/EventChannel.h"
#include "platform/assets/SharedVariable.h"
#include "platform/assets/TextConstant.h"
#include "platform/assets/ValueList.h"
#include "platform/core/GameObject.h"
#include "platform/core/ListenerList.h"
#include "platform/core/Math.h"
#include "platform/storage/Protected.h"
#include "platform/timing/DelayedCall.h"

namespace platform {
class Button;
}

namespace game {

class SO_BoardManager;
class SO_HammerManager;
class SO_TrashManager;

// Teaches the game: the four guided steps of a new player's first level (typed messages and a
// hand pointing at a piece, a container, another piece), the trash and hammer introductions when
// the board calls for them, the "pick a piece first" advice, the rating request after each move
// and the store's opening once enough rewarded videos were watched.
//
// Each check either gives the input back or leaves it off for a step that turns it on itself, so
// no path leaves the game without input: a missing scene object is reported and its step goes on
// without the hand.
class SO_TutorialManager : public TouchTutorial {
public:
    static constexpr const char* kPrefix = "Tutorial Manager : ";
    static constexpr const char* kKeyShowed = "tutorialShowed";
    static constexpr const char* kKeyHammer = "tutorialHammer";
    static constexpr const char* kKeyTrash = "tutorialTrash";

    SO_TutorialManager();
    ~SO_TutorialManager() override;
    SO_TutorialManager(const SO_TutorialManager&) = delete;
    SO_TutorialManager& operator=(const SO_TutorialManager&) = delete;

    platform::IntVariable* RewardedVideos_ToShowPopupAtStart = nullptr;
    platform::IntVariable* RewardedVideos_SequenceCount = nullptr;
    platform::Protected<std::string> KEY_rvSequenceCount{"rvSequenceCount"};
    platform::VoidEventChannel* OnRequestRate = nullptr;
    SO_HammerManager* hammerManager = nullptr;
    SO_TrashManager* trashManager = nullptr;
    SO_BoardManager* boardManager = nullptr;
    platform::VoidEventChannel* OnTutorialTypeFinished = nullptr;
    platform::VoidEventChannel* OnAdviceTypeFinished = nullptr;
    platform::VoidEventChannel* OnIncreaseVideoInSequenceCounter = nullptr;
    platform::TextEventChannel* OnTypeTutorial = nullptr;
    platform::TextEventChannel* OnTypeAdvice = nullptr;
    platform::TextEventChannel* SkeletalAnim_Hand = nullptr;
    platform::BoolVariable* InputOn = nullptr;
    platform::IntVariable* CurrentLevel = nullptr;
    platform::ValueList<platform::Vector3>* piecesPositions = nullptr;
    const platform::TextConstant* TAG_perks = nullptr;
    const platform::TextConstant* TAG_tutorialHand = nullptr;
    const platform::TextConstant* TAG_BTGallery = nullptr;
    const platform::TextConstant* TAG_BTSettings = nullptr;
    const platform::TextConstant* TAG_GameUI = nullptr;
    const platform::TextConstant* TAG_Store = nullptr;
    std::int32_t tutorialStep = -1;
    platform::Ref<platform::Button> galleryBT;
    platform::Ref<platform::Button> settingsBT;
    platform::DelayedCall tween_HideAdvice;
    platform::DelayedCall tween_ShowHand;
    platform::Ref<platform::GameObject> hand;
    bool showTutorial = false;
    bool showTrashTutorial = false;
    bool showHammerTutorial = false;
    // Screen points of the hammer and trash buttons.
    platform::Vector3 posHammerBT;
    platform::Vector3 posTrashBT;
    // Localisation keys of messages 1 to 3, the hammer's and the trash's.
    std::vector<std::string> keysTutorial{"tut_msg_01", "tut_msg_02", "tut_msg_03", "tut_msg_hammer",
                                          "tut_msg_trash"};
    std::string keyAdvice = "adv_select";
    platform::Ref<platform::GameObject> storeGO;

    void OnLoad();
    void OnUnload();

    // The game's load phase. The tutorial's delayed calls die with sceneOwner.
    void Load(platform::Ref<const platform::Object> sceneOwner = {});
    void CheckIfATutorialToShow() override;
    void ShowTutorial();
    void HideTutorial();
    void Alert() override;
    void FinishedTutorialPerk();
    bool IsToAutoShowStore() const;
    int TutorialStep() const override { return tutorialStep; }

    void TutorialTypeFinished();
    void TypeFinished();
    void IncreaseVideoCounterSequence();

private:
    void TypeMessage(int index) const;
    void SetInput(bool on) const;
    bool Input() const;
    void SetSideButtons(bool interactable) const;
    void StartHammerTutorial();
    void StartTrashTutorial();
    void FinishFirstLevel();
    // Places the hand for a step; false (and reported) when its target or the hand is missing.
    bool PlaceHand(int step);
    void ShowHandDetail(bool shown) const;
    static void SetFlag(const char* key);

    SceneOwner scene_;
    bool perkButtonsFound_ = false;
    std::vector<platform::Subscription> handlers_;
};

}  // namespace game
